#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "json/writer.h"
#include "report/report_writer.h"

namespace loom {

/// The report as one indented JSON object: a "files" list (path; status "ok",
/// "fail", "skipped" or "error"; kind and name, null when unknown; "error",
/// the reason, for an error; findings with location, message, line and
/// column, null where unknown; "notes" of the same form, for a file with
/// checks left until a reference is resolved) and then a "summary" of counts.
class JsonReportWriter : public ReportWriter {
 public:
  /// A writer to `out`.
  explicit JsonReportWriter(std::ostream& out) : out_(out) {}
  /// Opens the object and its "files" list.
  void Start() override;
  /// Writes one element of "files".
  void Add(const FileReport& file) override;
  /// Closes "files" and writes the summary.
  void Finish() override;

 private:
  // Writes a list of findings or notes, each with its place when known.
  void Findings(const std::vector<Finding>& findings);

  std::ostream& out_;
  JsonWriter w_{"  ", JsonEscapes::kDisplay};
  size_t counts_[4] = {0, 0, 0, 0};
  size_t findings_ = 0;
};

}  // namespace loom
