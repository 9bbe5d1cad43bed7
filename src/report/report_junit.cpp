#include "report/report_junit.h"

#include <cstdio>

#include "util/utf8.h"
#include "util/visible_text.h"

namespace loom {
namespace {

std::string Attribute(std::string_view name, std::string_view value) {
  std::string out(" ");
  out.append(name).append("=\"").append(XmlEscape(value)).append("\"");
  return out;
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

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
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
  return out;
}

void JunitReportWriter::Start() {
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" << Attribute("name", "loom validate")
       << ">\n";
}

void JunitReportWriter::Add(const FileReport& file) {
  const bool failed = file.outcome == FileOutcome::kInvalid;
  const bool error = file.outcome == FileOutcome::kError;
  const bool skipped = file.outcome == FileOutcome::kSkipped;
  out_ << "  <testsuite" << Attribute("name", file.path) << Attribute("tests", "1")
       << Attribute("failures", failed ? "1" : "0") << Attribute("errors", error ? "1" : "0")
       << Attribute("skipped", skipped ? "1" : "0") << ">\n";
  out_ << "    <testcase" << Attribute("name", file.path) << Attribute("classname", "loom.validate")
       << Attribute("file", file.path);
  if (file.outcome == FileOutcome::kValid) {
    out_ << "/>\n  </testsuite>\n";
    return;
  }
  out_ << ">\n";
  if (skipped) {
    out_ << "      <skipped" << Attribute("message", "project document") << "/>\n";
  } else if (error && file.error_position) {
    // Not well-formed JSON: placed as a finding is.
    out_ << "      <error" << Attribute("message", file.error) << Attribute("type", "syntax") << ">"
         << XmlEscape(PlacePrefix(file.path, file.error_position) + file.error) << "</error>\n";
  } else if (error) {
    out_ << "      <error" << Attribute("message", file.error) << Attribute("type", "read") << ">"
         << XmlEscape(file.error) << "</error>\n";
  } else {
    const size_t n = file.findings.size();
    std::string body;
    for (const Finding& finding : file.findings) body += FindingLine(file.path, finding);
    out_ << "      <failure" << Attribute("message", Count(n) + (n == 1 ? " problem" : " problems"))
         << Attribute("type", "validation") << ">" << XmlEscape(body) << "</failure>\n";
  }
  out_ << "    </testcase>\n  </testsuite>\n";
}

void JunitReportWriter::Finish() { out_ << "</testsuites>\n"; }

}  // namespace loom
