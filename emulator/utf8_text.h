#pragma once

// Text fields of the wire format must hold UTF-8; this keeps the emulator's
// answers decodable whatever bytes a client sent.

#include <string>
#include <string_view>

namespace loom::emulator {

/// `text` with every ill-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace loom::emulator
