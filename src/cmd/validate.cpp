#include <memory>
#include <string>
#include <vector>

#include "batch/jobs.h"
#include "batch/validate_files.h"
#include "cmd/commands.h"
#include "cmd/flags.h"
#include "report/report_format.h"
#include "report/report_path.h"
#include "selection/file_selection.h"

namespace loom {

Expected<void> RunValidate(CommandRun& run) {
  // A misspelt format is refused before any file is read.
  TRY_ASSIGN(ReportFormat format, ParseReportFormat(flags::outputFormat));
  TRY_ASSIGN(unsigned jobs, ParseJobs(flags::jobs));
  TRY_ASSIGN(FileStream files, SelectFileStream(run, flags::files, flags::dir, flags::recursive));
  std::unique_ptr<ReportWriter> report = MakeReportWriter(format, run.Stdout(), WorkingDirectory());
  if (report) report->Start();
  // Invalid documents are reported on their FAIL lines; they do not fail the
  // command unless a pipeline asks for that with --fail-invalid. A file that
  // cannot be validated fails it, after the report has been completed.
  // The verdicts are printed in selection order, however many threads find them.
  Expected<bool> all_valid = ValidateFileStream(run, files, flags::configVersion, report.get(), jobs);
  if (report) report->Finish();
  TRY_ASSIGN(bool valid, std::move(all_valid));
  if (flags::failInvalid && !valid) return Unexpected("validation found invalid documents");
  return Ok();
}

}  // namespace loom
