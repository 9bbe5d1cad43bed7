#pragma once

// The files of one selection, given one at a time in selection order: the
// paths as typed, or a walk over a directory.

#include <optional>
#include <string>
#include <vector>

#include "selection/directory_walk.h"
#include "util/expected.h"

namespace loom {

/// Gives the selected files in order.
class FileStream {
 public:
  /// The paths given with --file, as typed.
  explicit FileStream(std::vector<std::string> files);
  /// The files of a directory walk.
  explicit FileStream(DirectoryWalk walk);

  /// The next file, none after the last, or the error of a directory the walk could not read.
  Expected<std::optional<SelectedFile>> Next();

  /// Whether at most one file is left, when that is known without walking
  /// (paths as typed).
  bool AtMostOneLeft() const { return !walk_ && files_.size() - next_ <= 1; }

 private:
  std::vector<std::string> files_;
  size_t next_ = 0;
  std::optional<DirectoryWalk> walk_;
};

}  // namespace loom
