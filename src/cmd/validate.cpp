#include <memory>
#include <string>
#include <vector>

#include "batch/validation_pass.h"
#include "cmd/commands.h"
#include "report/report_format.h"
#include "report/report_path.h"
#include "selection/file_selection.h"
#include "util/build_info.h"

namespace loom {

Expected<void> RunValidate(CommandRun& run, const ValidateOptions& options) {
  // A misspelt format is refused before any file is read.
  TRY_ASSIGN(ReportFormat format, ParseReportFormat(options.outputFormat));
  TRY_ASSIGN(FileStream files, SelectFileStream(options.selection));
  // A SARIF log names loom's version and the folder its releases are
  // published in, where a reader of the log finds it.
  const std::string_view version = run.VersionString().substr(0, run.VersionString().find('-'));
  const SarifTool tool{std::string(version), std::string(UpdateBaseUrl()) + "/tools/loom/"};
  std::unique_ptr<ReportWriter> report =
      MakeReportWriter(format, run.Out(), run.Stdout(), WorkingDirectory(), tool);
  // Invalid documents are reported on their FAIL lines; they do not fail the
  // command unless a pipeline asks for that with --fail-invalid. A file that
  // cannot be validated fails it, after a report for another program has
  // been completed. The verdicts come in selection order, however many
  // threads find them.
  TRY_ASSIGN(bool valid, ValidateFiles(files, {.version = options.configVersion,
                                               .jobs = options.jobs,
                                               .report = *report,
                                               .reference_root = options.selection.dir,
                                               .require_references = options.requireReferences,
                                               .resolve_references = options.resolve}));
  if (options.failInvalid && !valid) return Unexpected("validation found invalid documents");
  return Ok();
}

}  // namespace loom
