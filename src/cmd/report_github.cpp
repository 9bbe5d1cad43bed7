#include "cmd/report_github.h"

#include "cmd/report_path.h"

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

void GithubReportWriter::Add(const FileReport& file) {
  if (file.outcome != FileOutcome::kError && file.findings.empty()) return;
  const std::string path = EscapeCommandProperty(RelativeToDir(file.path, working_dir_));
  if (file.outcome == FileOutcome::kError) {
    out_ << "::error file=" << path << ",title=" << EscapeCommandProperty("loom validate")
         << "::" << EscapeCommandData(file.error) << '\n';
  }
  for (const Finding& finding : file.findings) {
    out_ << "::error file=" << path;
    if (finding.position) out_ << ",line=" << finding.position->line << ",col=" << finding.position->column;
    out_ << ",title=" << EscapeCommandProperty(finding.location) << "::" << EscapeCommandData(finding.message)
         << '\n';
  }
}

}  // namespace loom
