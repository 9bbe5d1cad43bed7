/*
 * Turns an output format name into a ReportFormat and sends a report to the renderer for that
 * format.
 */
#include "cmd/report_format.h"

#include "cmd/report_json.h"
#include "cmd/report_junit.h"
#include "cmd/report_sarif.h"
#include "util/visible_text.h"

namespace loom {

Expected<ReportFormat> ParseReportFormat(std::string_view name) {
  // Must stay in the order of kReportFormatNames, because a name's index there selects the format
  // here.
  constexpr ReportFormat kFormats[] = {ReportFormat::kText, ReportFormat::kJson, ReportFormat::kJunit,
                                       ReportFormat::kSarif};
  // Collects the names passed over, so it is complete once none has matched.
  std::string accepted;
  for (size_t i = 0; i < std::size(kReportFormatNames); ++i) {
    if (name == kReportFormatNames[i]) return kFormats[i];
    accepted.append(i == 0 ? "" : ", ").append(kReportFormatNames[i]);
  }
  return Unexpected("unknown output format \"" + VisibleText(name) + "\": use one of " + accepted);
}

std::string RenderReport(ReportFormat format, const std::vector<FileReport>& files,
                         std::string_view working_dir) {
  switch (format) {
    case ReportFormat::kJson:
      return JsonReport(files);
    case ReportFormat::kJunit:
      return JunitReport(files);
    case ReportFormat::kSarif:
      return SarifReport(files, working_dir);
    case ReportFormat::kText:
      // Text has no document renderer here, so it yields an empty string.
      break;
  }
  return {};
}

}  // namespace loom
