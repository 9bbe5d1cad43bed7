#include "report/report_junit.h"

#include <cstdio>

#include "util/utf8.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// Appends ` name="value"`, the value escaped.
void Attribute(std::string& out, std::string_view name, std::string_view value) {
  out.push_back(' ');
  out.append(name).append("=\"");
  AppendXmlEscaped(out, value);
  out.push_back('"');
}

std::string Count(size_t n) { return std::to_string(n); }

// Where a problem is, as compilers print it, so that a reader of the CI log
// can jump there. The body is read as lines, so a line feed or escape in the
// file name is spelled out rather than starting a line of its own.
std::string PlacePrefix(const std::string& path, const std::optional<TextPosition>& position) {
  std::string line = VisibleText(path);
  if (position) {
    line.append(":").append(std::to_string(position->line));
    line.append(":").append(std::to_string(position->column));
  }
  return line.append(": ");
}

std::string FindingLine(const std::string& path, const Finding& finding) {
  return PlacePrefix(path, finding.position).append(finding.location).append(" - ").append(finding.message) +
         "\n";
}

// Whether the byte needs more than copying: markup, a control, or the start of
// a sequence that is not ASCII.
bool Special(char c) {
  return c < 0x20 || c >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendXmlEscaped(out, text);
  return out;
}

void AppendXmlEscaped(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII, the whole of most paths and messages, is copied as it is.
    size_t plain = i;
    while (plain < text.size() && !Special(text[plain])) ++plain;
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    char32_t c = 0;
    size_t n = DecodeUtf8(text.substr(i), c);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out.append(text.substr(i, n));
        }
    }
    i += n;
  }
}

void JunitReportWriter::Start() {
  std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
  Attribute(root, "name", "loom validate");
  out_ << root << ">\n";
}

void JunitReportWriter::Add(const FileReport& file) {
  const bool failed = file.outcome == FileOutcome::kInvalid;
  const bool error = file.outcome == FileOutcome::kError;
  const bool skipped = file.outcome == FileOutcome::kSkipped;
  std::string& out = suite_;
  out.assign("  <testsuite");
  Attribute(out, "name", file.path);
  Attribute(out, "tests", "1");
  Attribute(out, "failures", failed ? "1" : "0");
  Attribute(out, "errors", error ? "1" : "0");
  Attribute(out, "skipped", skipped ? "1" : "0");
  out.append(">\n    <testcase");
  Attribute(out, "name", file.path);
  Attribute(out, "classname", "loom.validate");
  Attribute(out, "file", file.path);
  if (file.outcome == FileOutcome::kValid && file.notes.empty()) {
    out.append("/>\n  </testsuite>\n");
    out_ << out;
    return;
  }
  out.append(">\n");
  if (skipped) {
    // The reason is the element's text, which the common schema allows,
    // where it has no message attribute.
    out.append("      <skipped>project document</skipped>\n");
  } else if (error && file.error_position) {
    // Not well-formed JSON: placed as a finding is.
    out.append("      <error");
    Attribute(out, "message", file.error);
    Attribute(out, "type", "syntax");
    out.push_back('>');
    AppendXmlEscaped(out, PlacePrefix(file.path, file.error_position) + file.error);
    out.append("</error>\n");
  } else if (error) {
    out.append("      <error");
    Attribute(out, "message", file.error);
    Attribute(out, "type", "read");
    out.push_back('>');
    AppendXmlEscaped(out, file.error);
    out.append("</error>\n");
  } else if (!file.findings.empty()) {
    const size_t n = file.findings.size();
    std::string body;
    for (const Finding& finding : file.findings) body += FindingLine(file.path, finding);
    out.append("      <failure");
    Attribute(out, "message", Count(n) + (n == 1 ? " problem" : " problems"));
    Attribute(out, "type", "validation");
    out.push_back('>');
    AppendXmlEscaped(out, body);
    out.append("</failure>\n");
  }
  if (!file.notes.empty()) {
    std::string body;
    for (const Finding& note : file.notes) body += FindingLine(file.path, note);
    out.append("      <system-out>");
    AppendXmlEscaped(out, body);
    out.append("</system-out>\n");
  }
  out.append("    </testcase>\n  </testsuite>\n");
  out_ << out;
}

void JunitReportWriter::Finish() { out_ << "</testsuites>\n"; }

}  // namespace loom
