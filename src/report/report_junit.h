#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "report/report_writer.h"

namespace loom {

/// The report as JUnit XML. Each file is a test suite of one test case, both
/// named by its path, so that every suite's counts are known when it is
/// written and the report streams; the root carries no totals (CI servers
/// count the cases). An invalid file fails with one
/// "path:line:column: location - message" line per finding, a file that
/// could not be validated is an error, a project document is skipped.
class JunitReportWriter : public ReportWriter {
 public:
  /// A writer to `out`.
  explicit JunitReportWriter(std::ostream& out) : out_(out) {}
  /// Writes the XML declaration and opens the root.
  void Start() override;
  /// Writes the file's suite and case.
  void Add(const FileReport& file) override;
  /// Closes the root.
  void Finish() override;

 private:
  std::ostream& out_;
  // One file's suite is built here, kept from one file to the next.
  std::string suite_;
};

/// `text` fit for XML character data and attribute values: markup characters
/// as entities, invalid UTF-8 as U+FFFD, and the characters XML 1.0 forbids
/// (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF)
/// spelled out as \u and four hex digits.
std::string XmlEscape(std::string_view text);

/// Appends XmlEscape(text) to `out`.
void AppendXmlEscaped(std::string& out, std::string_view text);

}  // namespace loom
