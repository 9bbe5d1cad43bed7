#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace loom {

/// The line where TOML text first nests deeper than `limit` levels, or none.
/// Dotted keys, table headers, inline tables and arrays each add their
/// levels. A light scan that only tells strings and comments from the rest,
/// so that deep text is refused before the TOML reader, which recurses without
/// a bound, sees it; malformed text is left for that reader to report.
std::optional<size_t> FindTomlNestingPast(std::string_view text, size_t limit);

}  // namespace loom
