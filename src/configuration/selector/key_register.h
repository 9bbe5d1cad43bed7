#pragma once

// The predicate keys a selector may use: attributes of a charge, of its
// current transaction and of its payment method.

#include <array>
#include <string_view>
#include <unordered_map>

namespace loom {

/// Number of registered predicate keys.
inline constexpr size_t kPredicateKeyCount = 152;

/// The registered keys in register order.
const std::array<std::string_view, kPredicateKeyCount>& PredicateKeys();

/// The register: every valid key mapped to true, exact and case-sensitive.
const std::unordered_map<std::string_view, bool>& KeyRegister();

}  // namespace loom
