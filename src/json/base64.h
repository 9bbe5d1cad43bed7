#pragma once

// Standard Base64 with padding, the form byte payloads take in documents.

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// Encodes `bytes` with the standard alphabet, padding the last group with "=".
std::string Base64Encode(std::string_view bytes);
/// Decodes padded standard Base64; fails with "illegal base64 data at input byte N".
Expected<std::string> Base64Decode(std::string_view text);

}  // namespace loom
