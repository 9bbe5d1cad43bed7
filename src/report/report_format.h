#pragma once

// The forms `validate --output` can take.

#include <memory>
#include <ostream>
#include <string_view>

#include "report/report_sarif.h"
#include "report/report_writer.h"
#include "util/expected.h"

namespace loom {

/// A report form: the status lines, or a document for another program.
enum class ReportFormat { kText, kJson, kJunit, kGithub, kSarif };

/// The names --output accepts, for help and completion, in this order.
inline constexpr std::string_view kReportFormatNames[] = {"text", "json", "junit", "github", "sarif"};

/// The form named `name`, or an error listing the names accepted.
Expected<ReportFormat> ParseReportFormat(std::string_view name);

/// A writer of `format`: the status lines of kText to `lines` (the command's
/// output), any other form to `document` (standard output, where it stands
/// alone). `working_dir` makes the file paths of GitHub annotations and SARIF
/// relative; `tool` is what a SARIF log says of loom.
std::unique_ptr<ReportWriter> MakeReportWriter(ReportFormat format, std::ostream& lines,
                                               std::ostream& document, std::string_view working_dir,
                                               const SarifTool& tool);

}  // namespace loom
