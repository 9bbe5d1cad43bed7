#include "report/report_github.h"

#include "report/report_path.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The runner splits a command at the first "::" and its properties at ","
// and ":", and would end it at a line break; those are written as the runner
// decodes them.
std::string Escape(std::string_view text, bool property) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      case ':':
        out += property ? "%3A" : ":";
        break;
      case ',':
        out += property ? "%2C" : ",";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string EscapeCommandData(std::string_view text) { return Escape(text, false); }

std::string EscapeCommandProperty(std::string_view text) { return Escape(text, true); }

namespace {

// ",line=L,col=C" for a place in the file, nothing without one.
std::string Place(const std::optional<TextPosition>& position) {
  if (!position) return "";
  return ",line=" + std::to_string(position->line) + ",col=" + std::to_string(position->column);
}

}  // namespace

void GithubReportWriter::Add(const FileReport& file) {
  if (file.outcome != FileOutcome::kError && file.findings.empty() && file.notes.empty()) return;
  // The runner decodes only its own escapes and prints the rest to the log
  // as it is, so names and messages are first shown as on a terminal: an
  // escape or a stray byte in a file name is spelled out. A message keeps
  // its line breaks, which the runner gives back to the annotation.
  const std::string path = EscapeCommandProperty(VisibleText(RelativeToDir(file.path, working_dir_)));
  if (file.outcome == FileOutcome::kError) {
    out_ << "::error file=" << path << Place(file.error_position)
         << ",title=" << EscapeCommandProperty("loom validate")
         << "::" << EscapeCommandData(VisibleLines(file.error)) << '\n';
  }
  for (const Finding& finding : file.findings) {
    out_ << "::error file=" << path << Place(finding.position)
         << ",title=" << EscapeCommandProperty(VisibleText(finding.location))
         << "::" << EscapeCommandData(VisibleLines(finding.message)) << '\n';
  }
  for (const Finding& note : file.notes) {
    out_ << "::notice file=" << path << Place(note.position)
         << ",title=" << EscapeCommandProperty(VisibleText(note.location))
         << "::" << EscapeCommandData(VisibleLines(note.message)) << '\n';
  }
}

}  // namespace loom
