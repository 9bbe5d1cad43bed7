#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "json/writer.h"
#include "report/report_writer.h"

namespace loom {

/// What a SARIF log says of the tool that wrote it.
struct SarifTool {
  /// loom's version ("0.4.0").
  std::string version;
  /// Where a reader of the log learns about loom.
  std::string information_uri;
};

/// The report as a SARIF 2.1.0 log: one run of the tool "loom" whose rules
/// are the kinds of check (JSON syntax, specification version, field rules,
/// files that cannot be validated, unknown kinds, a kind's unsupported
/// specification version), one result of level "error" per finding
/// and per such file, its file as a URI (relative to the working directory
/// when the file lies below it) and its line and column counted in code
/// points.
class SarifReportWriter : public ReportWriter {
 public:
  /// A writer to `out`; `working_dir` makes file URIs relative.
  SarifReportWriter(std::ostream& out, std::string_view working_dir, SarifTool tool)
      : out_(out), working_dir_(working_dir), tool_(std::move(tool)) {}
  /// Writes the log up to the opening of "results", rules included.
  void Start() override;
  /// Writes the file's results.
  void Add(const FileReport& file) override;
  /// Closes the results, the run and the log.
  void Finish() override;

 private:
  std::ostream& out_;
  std::string working_dir_;
  SarifTool tool_;
  JsonWriter w_{"  ", JsonEscapes::kDisplay};
};

/// `path` as a URI reference: relative to `working_dir` when it lies below
/// it, else as given when relative, else a file URI; bytes other than
/// letters, digits, "-", ".", "_", "~" and "/" percent-encoded.
std::string PathUri(std::string_view path, std::string_view working_dir);

}  // namespace loom
