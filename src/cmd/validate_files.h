#pragma once

// The validation pass shared by `validate` and the first phase of `apply`.

#include <set>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "cmd/validation_report.h"
#include "util/expected.h"

namespace loom {

/// What the validation pass learnt of the files, for a pass that sends them afterwards.
struct ValidatedFiles {
  /// The paths of project documents.
  std::set<std::string> project_paths;
  /// The SHA-256 of the bytes validated, one per path ("" for a project document).
  std::vector<std::string> digests;
};

/// Prints "Validating:" and one status line per file of `paths`
/// (skip, OK, or FAIL with one line per problem), validating against
/// `version`. Returns whether every validated file passed, or the error of
/// the first file that cannot be read or whose header does not decode.
/// With `validated`, what a later pass needs is recorded there; the files
/// are then to be read again, so pipes are refused. With `report`, nothing is
/// printed: each file's verdict, with the place of each finding in the file,
/// is appended there instead.
Expected<bool> ValidateSelectedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const std::string& version, ValidatedFiles* validated = nullptr,
                                     std::vector<FileReport>* report = nullptr);

}  // namespace loom
