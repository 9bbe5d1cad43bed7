#pragma once

#include <string>
#include <string_view>

#include "util/error.h"

namespace loom {

/// The status code of a call about an item the platform does not hold.
inline constexpr int kNotFoundCode = 5;

/// The name of a gRPC status code as users see it ("NotFound",
/// "Unavailable"), or "Code(<n>)" for a number without a name.
std::string StatusCodeName(int code);

/// The error of a failed call: "rpc error: code = <name> desc = <description>",
/// with `code` kept on the error so that callers can branch on it.
Error CallError(int code, std::string_view description);

}  // namespace loom
