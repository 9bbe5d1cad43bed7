#pragma once

// The credentials travel as call metadata, whose values gRPC accepts only as
// printable ASCII; given anything else it stops the process instead of
// failing the call. Values picked up with a line end from a file or a YAML
// block, or typed with an accented letter, are caught here first.

#include <optional>
#include <string>
#include <string_view>

namespace loom {

/// Why `value` cannot be sent as call metadata, naming the first character
/// that cannot and its 1-based byte position ("a carriage return at position
/// 5"), without showing the value itself; nothing when every byte is
/// printable ASCII (0x20 to 0x7E).
std::optional<std::string> MetadataValueProblem(std::string_view value);

}  // namespace loom
