#pragma once

// How validate, apply and clean choose their documents: an explicit list of
// files, or a directory scanned for ".json" files, optionally recursively.

#include <string>
#include <vector>

#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// Runs the selection on the flag variables: afterwards `flags::files` holds
/// the paths to process, in order. Prints the command's help before the two
/// selection errors.
Expected<void> SelectFiles(CommandRun& run);

/// Appends the ".json" files of `dir` (and of its subdirectories when
/// `recursive`) to `files`, depth first in byte order of the entry names.
Expected<void> processDir(const std::string& dir, bool recursive, std::vector<std::string>& files);

}  // namespace loom
