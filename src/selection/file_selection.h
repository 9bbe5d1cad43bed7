#pragma once

// How validate, apply and clean choose their documents: an explicit list of
// files, or a directory scanned for ".json" files, optionally recursively.

#include <string>
#include <vector>

#include "selection/file_stream.h"
#include "util/expected.h"

namespace loom {

/// What a batch command's -f, -d and -R flags select.
struct FileSelection {
  std::vector<std::string> files{};  ///< -f/--file: files named one by one, "-" for standard input
  std::string dir{};                 ///< -d/--dir: a directory to scan instead
  bool recursive = false;            ///< -R/--recursive: scan its subdirectories too
};

/// The paths to process, in order: the files as given, or the ".json" files
/// of the directory (searched recursively when asked). The two selection
/// errors (none selected, both a directory and files) are usage errors, for
/// the command's help to be shown before them. Standard input ("-") may be
/// named once only.
Expected<std::vector<std::string>> SelectFiles(const FileSelection& selection);

/// The same selection as SelectFiles, with the same errors returned before
/// any file is read, given one file at a time: a directory is read once to
/// find its errors and again as the files are taken.
Expected<FileStream> SelectFileStream(const FileSelection& selection);

/// Appends the ".json" files of `dir` (and of its subdirectories when
/// `recursive`) to `files`, depth first in byte order of the entry names.
Expected<void> processDir(const std::string& dir, bool recursive, std::vector<std::string>& files);

}  // namespace loom
