#pragma once

#include <string_view>

namespace loom {

/// Prefix under which every charge label name is a valid key.
inline constexpr std::string_view kChargeLabelPrefix = "charge.label.";

/// The "predicate-key" rule: the key is registered or names a charge label.
bool PredicateKeysValidator(std::string_view key);

}  // namespace loom
