#pragma once

// The forms `validate --output` can take.

#include <string>
#include <string_view>
#include <vector>

#include "cmd/validation_report.h"
#include "util/expected.h"

namespace loom {

/// A report form: the status lines, or a document for another program.
enum class ReportFormat { kText, kJson, kJunit, kSarif };

/// The names --output accepts, for help and completion, in this order.
inline constexpr std::string_view kReportFormatNames[] = {"text", "json", "junit", "sarif"};

/// The form named `name`, or an error listing the names accepted.
Expected<ReportFormat> ParseReportFormat(std::string_view name);

/// The report of `files` in `format`, which is not kText, ending in a line
/// feed; `working_dir` makes the file URIs of SARIF relative.
std::string RenderReport(ReportFormat format, const std::vector<FileReport>& files,
                         std::string_view working_dir);

}  // namespace loom
