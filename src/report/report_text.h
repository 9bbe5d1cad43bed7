#pragma once

// The report a person reads: "Validating:", then one status line per file,
// with one line per problem under a FAIL line.

#include <ostream>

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
  std::ostream& out_;
};

}  // namespace loom
