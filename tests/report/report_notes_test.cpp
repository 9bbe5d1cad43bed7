// A check left until a reference to a secret is resolved is a note: every
// report form shows it apart from the problems, and it fails nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "report/report_github.h"
#include "report/report_json.h"
#include "report/report_junit.h"
#include "report/report_sarif.h"
#include "report/report_text.h"

namespace loom {
namespace {

// The file is valid and its findings are empty, so the note's text in a report can come from
// nowhere but the notes.
FileReport NotedFile() {
  FileReport file{"/repo/stripe.json", FileOutcome::kValid, {}, "Connector", "gbp"};
  file.notes = {
      {"StripeCredentials.apiKey", "checked when ${env:LOOM_SECRET_K} is resolved", TextPosition{4, 9}}};
  return file;
}

// Runs a complete report and returns everything the stream holds. The writer has to be built over
// this same stream, and a second call on it would return both reports joined.
std::string Report(ReportWriter& writer, std::ostringstream& out) {
  writer.Start();
  writer.Add(NotedFile());
  writer.Finish();
  return out.str();
}

TEST(ReportNotes, EveryFormShowsANoteApartFromTheProblems) {
  // One stream per form, so that no report contains the text of another.
  std::ostringstream text_out, json_out, junit_out, github_out, sarif_out;
  TextReportWriter text(text_out);
  JsonReportWriter json(json_out);
  JunitReportWriter junit(junit_out);
  GithubReportWriter github(github_out, "/repo");
  SarifReportWriter sarif(sarif_out, "/repo", {"1.2.3", "https://updates.example/tools/loom/"});

  EXPECT_EQ(Report(text, text_out),
            "Validating:\n\t\u2705  OK\t/repo/stripe.json\n"
            "\t\tnote: StripeCredentials.apiKey - checked when ${env:LOOM_SECRET_K} is resolved\n");
  EXPECT_NE(Report(json, json_out)
                .find("      \"findings\": [],\n"
                      "      \"notes\": [\n"
                      "        {\n"
                      "          \"location\": \"StripeCredentials.apiKey\",\n"
                      "          \"message\": \"checked when ${env:LOOM_SECRET_K} is resolved\",\n"
                      "          \"line\": 4,\n"
                      "          \"column\": 9\n"
                      "        }\n"
                      "      ]\n"),
            std::string::npos)
      << json_out.str();
  // Reads the stream again instead of calling Report, which would append a second report. The line
  // feed in the pattern ends the number, so the count is exactly 0 although there is a note.
  EXPECT_NE(json_out.str().find("\"findings\": 0\n"), std::string::npos) << json_out.str();
  // The note goes into system-out inside the test case, and the failure and error counts stay at
  // 0.
  EXPECT_NE(Report(junit, junit_out)
                .find("failures=\"0\" errors=\"0\" skipped=\"0\">\n"
                      "    <testcase name=\"/repo/stripe.json\" classname=\"loom.validate\" "
                      "file=\"/repo/stripe.json\">\n"
                      "      <system-out>/repo/stripe.json:4:9: StripeCredentials.apiKey - checked when "
                      "${env:LOOM_SECRET_K} is resolved\n</system-out>\n"
                      "    </testcase>\n"),
            std::string::npos)
      << junit_out.str();
  // A note becomes a notice command instead of an error, with the path given relative to "/repo".
  EXPECT_EQ(Report(github, github_out),
            "::notice file=stripe.json,line=4,col=9,title=StripeCredentials.apiKey::checked when "
            "${env:LOOM_SECRET_K} is resolved\n");
  EXPECT_NE(Report(sarif, sarif_out).find("\"level\": \"note\""), std::string::npos) << sarif_out.str();
  // Relies on the line above having filled the stream; on an empty one this check would pass
  // without proving anything.
  EXPECT_EQ(sarif_out.str().find("\"level\": \"error\""), std::string::npos) << sarif_out.str();
}

}  // namespace
}  // namespace loom
