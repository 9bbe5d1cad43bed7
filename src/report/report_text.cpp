#include "report/report_text.h"

#include "report/status_lines.h"
#include "util/visible_text.h"

namespace loom {

void TextReportWriter::Start() { out_ << status::kValidating; }

void TextReportWriter::Add(const FileReport& file) {
  switch (file.outcome) {
    case FileOutcome::kError:
      return;
    case FileOutcome::kSkipped:
      out_ << status::Line(status::kSkipProject, file.path);
      return;
    case FileOutcome::kValid:
      out_ << status::Line(status::kOk, file.path);
      return;
    case FileOutcome::kInvalid:
      out_ << status::Line(status::kFail, file.path);
      for (const Finding& finding : file.findings) {
        out_ << "\t\t" << VisibleText(finding.location) << " - " << VisibleText(finding.message) << '\n';
      }
      return;
  }
}

}  // namespace loom
