#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "report/report_writer.h"

namespace loom {

/// The report as GitHub Actions workflow commands: one
/// "::error file=F,line=L,col=C,title=LOCATION::message" per finding (line
/// and col left out when the finding has no place), one per file that could
/// not be validated, so that each appears on its line of a pull request.
/// Valid and skipped files write nothing.
class GithubReportWriter : public ReportWriter {
 public:
  /// A writer to `out`; `working_dir` makes file paths relative to it, as
  /// annotations name files from the repository root.
  GithubReportWriter(std::ostream& out, std::string_view working_dir)
      : out_(out), working_dir_(working_dir) {}
  /// Writes nothing: the commands need no opening.
  void Start() override {}
  /// Writes one command per finding of the file.
  void Add(const FileReport& file) override;
  /// Writes nothing.
  void Finish() override {}

 private:
  std::ostream& out_;
  std::string working_dir_;
};

/// `text` as the message of a workflow command: "%", CR and LF percent-encoded.
std::string EscapeCommandData(std::string_view text);

/// `text` as a property value of a workflow command: also ":" and ",".
std::string EscapeCommandProperty(std::string_view text);

}  // namespace loom
