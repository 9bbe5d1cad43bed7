#include <filesystem>
#include <string>
#include <vector>

#include "cmd/commands.h"
#include "cmd/file_selection.h"
#include "cmd/flags.h"
#include "cmd/report_format.h"
#include "cmd/validate_files.h"

namespace loom {
namespace {

std::string WorkingDirectory() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string() : dir.string();
}

}  // namespace

Expected<void> RunValidate(CommandRun& run) {
  // A misspelt format is refused before any file is read.
  TRY_ASSIGN(ReportFormat format, ParseReportFormat(flags::outputFormat));
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(run, flags::files, flags::dir, flags::recursive));
  std::vector<FileReport> report;
  // Invalid documents are reported on their FAIL lines; they do not fail the
  // command unless a pipeline asks for that with --fail-invalid.
  TRY_ASSIGN(bool all_valid, ValidateSelectedFiles(run, paths, flags::configVersion, nullptr,
                                                   format == ReportFormat::kText ? nullptr : &report));
  if (format != ReportFormat::kText) run.Stdout() << RenderReport(format, report, WorkingDirectory());
  if (flags::failInvalid && !all_valid) return Unexpected("validation found invalid documents");
  return Ok();
}

}  // namespace loom
