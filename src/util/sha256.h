#pragma once

// SHA-256, for checking downloaded releases and for telling whether a file
// changed between two reads. Written here rather than taken from a crypto
// library so that loom keeps no shared-library dependency for it.

#include <string>
#include <string_view>

namespace loom {

/// The SHA-256 digest of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

}  // namespace loom
