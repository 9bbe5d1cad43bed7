#pragma once

#include <string_view>
#include <vector>

namespace loom {

/// The pieces of `text` between occurrences of `separator`, empty ones
/// included: "a,,b" gives "a", "" and "b", and "" gives one empty piece.
std::vector<std::string_view> SplitText(std::string_view text, char separator);

}  // namespace loom
