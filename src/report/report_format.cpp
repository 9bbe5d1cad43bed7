/*
 * Maps the name of an output format to its enum value, and that value to the writer that produces
 * it. Only the text writer gets the lines stream; the others write to document.
 */
#include "report/report_format.h"

#include "report/report_github.h"
#include "report/report_json.h"
#include "report/report_junit.h"
#include "report/report_sarif.h"
#include "report/report_text.h"
#include "util/visible_text.h"

namespace loom {

Expected<ReportFormat> ParseReportFormat(std::string_view name) {
  constexpr ReportFormat kFormats[] = {ReportFormat::kText, ReportFormat::kJson, ReportFormat::kJunit,
                                       ReportFormat::kGithub, ReportFormat::kSarif};
  // Names and formats pair by index. This catches a missing entry but not a different order, so
  // both lists must change together.
  static_assert(std::size(kFormats) == std::size(kReportFormatNames));
  std::string accepted;
  for (size_t i = 0; i < std::size(kReportFormatNames); ++i) {
    if (name == kReportFormatNames[i]) return kFormats[i];
    // Used only by the error; matching is exact, so "JSON" fails and gets the whole list.
    accepted.append(i == 0 ? "" : ", ").append(kReportFormatNames[i]);
  }
  return Unexpected("unknown output format \"" + VisibleText(name) + "\": use one of " + accepted);
}

// The JSON and GitHub writers keep a reference to their stream, so it must outlive them.
std::unique_ptr<ReportWriter> MakeReportWriter(ReportFormat format, std::ostream& lines,
                                               std::ostream& document, std::string_view working_dir,
                                               const SarifTool& tool) {
  switch (format) {
    case ReportFormat::kJson:
      return std::make_unique<JsonReportWriter>(document);
    case ReportFormat::kJunit:
      return std::make_unique<JunitReportWriter>(document);
    case ReportFormat::kGithub:
      return std::make_unique<GithubReportWriter>(document, working_dir);
    case ReportFormat::kSarif:
      return std::make_unique<SarifReportWriter>(document, working_dir, tool);
    case ReportFormat::kText:
      break;
  }
  return std::make_unique<TextReportWriter>(lines);
}

}  // namespace loom
