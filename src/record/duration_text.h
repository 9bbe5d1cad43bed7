#pragma once

// Duration texts as rule parameters write them: a sign, then one or more
// decimal numbers each followed by a unit ("1h30m", "250ms", "-1.5s").

#include <cstdint>
#include <string_view>

namespace loom {

/// Reads a duration text such as "1h30m", "250ms", "-1.5s" or "0" into
/// nanoseconds; false when the text is malformed or out of range.
bool ParseDurationText(std::string_view text, int64_t& out);

}  // namespace loom
