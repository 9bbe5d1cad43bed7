#pragma once

// How the store's database failures read.

#include <string>
#include <string_view>

namespace loom::emulator {

/// "<store> is damaged" for a file that is no database or a corrupt one, else
/// "<store>: <SQLite's message>", where `store` names the store ("store file
/// <path>" or "store in memory").
std::string SqliteErrorText(std::string_view store, int code, std::string_view message);

}  // namespace loom::emulator
