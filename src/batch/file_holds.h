#pragma once

// The quick look of a pass that reads a validated file again: with the
// validated bytes at hand, whether the file still holds them is answered by
// one stat, one open, one read and one close, where a full read costs seven
// calls to the system and a copy of the text.

#include <string>
#include <string_view>

namespace loom {

/// Whether `path` is a regular file that holds exactly `bytes`. False says
/// only "not shown": the caller reads the file the full way to learn what
/// it holds, or why it cannot be read.
bool FileHolds(const std::string& path, std::string_view bytes);

}  // namespace loom
