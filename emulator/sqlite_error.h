#pragma once

// How the store's database failures read.

#include <string>
#include <string_view>

namespace loom::emulator {

/// "store file <path> is damaged" for a file that is no database or a
/// corrupt one, else "store file <path>: <SQLite's message>".
std::string SqliteErrorText(std::string_view path, int code, std::string_view message);

}  // namespace loom::emulator
