#pragma once

// The validation pass shared by `validate` and the first phase of `apply`.

#include <set>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// Prints "Validating:" and one status line per file of `paths`
/// (skip, OK, or FAIL with one line per problem), validating against
/// `version`. Returns whether every validated file passed, or the error of
/// the first file that cannot be read or whose header does not decode.
/// The paths of project documents are added to `project_paths` when given.
Expected<bool> ValidateSelectedFiles(CommandRun& run, const std::vector<std::string>& paths,
                                     const std::string& version,
                                     std::set<std::string>* project_paths = nullptr);

}  // namespace loom
