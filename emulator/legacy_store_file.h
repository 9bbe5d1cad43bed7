#pragma once

// The store file that earlier emulators rewrote whole after every change. A
// data folder that still holds one is imported into the database once.

#include <string>
#include <string_view>
#include <vector>

#include "stored_configuration.h"
#include "util/expected.h"

namespace loom::emulator {

/// True when `start`, the first bytes of a file, begin as that file does.
bool LooksLikeLegacyStore(std::string_view start);

/// Every configuration in the file at `path`, in the file's order; a file
/// cut short or otherwise unreadable is "store file <path> is damaged".
Expected<std::vector<StoredConfiguration>> ReadLegacyStore(const std::string& path);

}  // namespace loom::emulator
