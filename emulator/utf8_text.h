#pragma once

// Text fields of the wire format must hold UTF-8; these keep the emulator's
// answers decodable whatever bytes a client sent.

#include <string>
#include <string_view>

namespace loom::emulator {

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

/// `text` with every ill-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace loom::emulator
