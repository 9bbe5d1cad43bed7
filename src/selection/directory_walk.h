#pragma once

// The ".json" files of a directory, given one at a time, depth first in byte
// order of the entry names, so that memory holds the entries of the
// directories being walked only, not every path of the tree (`processDir`
// collects them all for the commands that need the whole list).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/expected.h"
#include "util/fd.h"

namespace loom {

/// One selected file: its path as printed, and how to open it.
struct SelectedFile {
  /// The path as the status lines show it.
  std::string path;
  /// The open directory holding the file, or null for a path given as typed.
  std::shared_ptr<const Fd> dir;
  /// The entry name within `dir`.
  std::string name;
  /// Whether the listing showed a regular file (not a link, pipe or device).
  bool listed_regular = false;
};

/// A depth-first walk over the ".json" files below a directory, in byte order of the entry names.
class DirectoryWalk {
 public:
  /// Walks `dir` (an absolute path), and its subdirectories when `recursive`.
  DirectoryWalk(std::string dir, bool recursive);

  /// Reads every directory the walk will visit, in the same order, and returns
  /// the first error the walk would meet, or whether any file is selected.
  static Expected<bool> Check(const std::string& dir, bool recursive);

  /// The next file, none after the last, or the error of a directory that
  /// could not be read when the walk came to it.
  Expected<std::optional<SelectedFile>> Next();

 private:
  // An entry kept from a directory listing.
  struct Entry {
    std::string name;
    bool is_dir;
    bool is_regular;
  };
  // A directory being walked.
  struct Frame {
    std::string prefix;
    std::shared_ptr<const Fd> fd;
    std::vector<Entry> entries;
    size_t next = 0;
  };

  // Lists `path` (opened as typed, named so in messages), keeping the
  // subdirectories when `recursive` and the ".json" files.
  static Expected<std::vector<Entry>> List(const std::string& path, bool recursive,
                                           std::shared_ptr<const Fd>* fd);
  std::string root_;
  bool recursive_;
  bool started_ = false;
  std::vector<Frame> stack_;
};

}  // namespace loom
