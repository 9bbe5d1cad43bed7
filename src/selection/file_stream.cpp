/*
 * Hands out one selection a file at a time: a directory walk, when there is one, answers the call,
 * otherwise the stored paths are moved out in order.
 */
#include "selection/file_stream.h"

#include <utility>

namespace loom {

FileStream::FileStream(std::vector<std::string> files) : files_(std::move(files)) {}

FileStream::FileStream(DirectoryWalk walk) : walk_(std::move(walk)) {}

Expected<std::optional<SelectedFile>> FileStream::Next() {
  if (walk_) return walk_->Next();
  if (next_ == files_.size()) return std::optional<SelectedFile>();
  SelectedFile file;
  file.path = std::move(files_[next_++]);
  return std::optional<SelectedFile>(std::move(file));
}

}  // namespace loom
