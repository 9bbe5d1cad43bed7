#pragma once

// The report a person reads: "Validating:", then one status line per file,
// with one line per problem under a FAIL line.

#include <ostream>
#include <string>
#include <string_view>

#include "report/report_writer.h"

namespace loom {

/// Writes the status lines of a validation pass to `out`. A file that cannot
/// be validated gets no line: its error ends the pass and is reported as the
/// command's error.
class TextReportWriter final : public ReportWriter {
 public:
  explicit TextReportWriter(std::ostream& out) : out_(out) {}
  void Start() override;
  void Add(const FileReport& file) override;
  void Finish() override {}
  bool PlacesFindings() const override { return false; }
  bool CompletesAfterError() const override { return false; }

 private:
  // Writes `mark`, the path as VisibleText shows it and a line feed.
  void Line(std::string_view mark, std::string_view path);

  std::ostream& out_;
  // The lines of one file are built here, kept from one file to the next.
  std::string line_;
};

}  // namespace loom
