/*
 * Prints a validation pass as plain status lines. Add builds a file's entry in a reused buffer,
 * which Line resets, and writes it in one go. Paths, locations and messages pass through
 * AppendVisibleText on the way.
 */
#include "report/report_text.h"

#include "report/status_lines.h"
#include "util/visible_text.h"

namespace loom {

void TextReportWriter::Start() { out_ << status::kValidating; }

void TextReportWriter::Add(const FileReport& file) {
  switch (file.outcome) {
    // Returns before the buffer is touched: leaving the switch instead would reach the write below
    // and print the previous file's lines again.
    case FileOutcome::kError:
      return;
    case FileOutcome::kSkipped:
      Line(status::kSkipProject, file.path);
      break;
    case FileOutcome::kValid:
      Line(status::kOk, file.path);
      break;
    case FileOutcome::kInvalid:
      Line(status::kFail, file.path);
      for (const Finding& finding : file.findings) {
        line_.append("\t\t");
        AppendVisibleText(line_, finding.location);
        line_.append(" - ");
        AppendVisibleText(line_, finding.message);
        line_.push_back('\n');
      }
      break;
  }
  for (const Finding& note : file.notes) {
    line_.append("\t\tnote: ");
    AppendVisibleText(line_, note.location);
    line_.append(" - ");
    AppendVisibleText(line_, note.message);
    line_.push_back('\n');
  }
  out_ << line_;
}

void TextReportWriter::Line(std::string_view mark, std::string_view path) {
  line_.assign(mark);
  AppendVisibleText(line_, path);
  line_.push_back('\n');
}

}  // namespace loom
