#pragma once

// Decoding and validating a kind's body on its own, for the tests of the
// kind groups. Locations start at "Spec", as they do below "Definition".

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "configuration/initialise.h"
#include "configuration/object/from_json.h"
#include "configuration/selector/predicate_keys_validator.h"
#include "record/record_writer.h"
#include "record/validator.h"

namespace loom::test {

/// A registry with every built-in kind.
inline const KindRegistry& BuiltInRegistry() {
  static const KindRegistry* const kRegistry = [] {
    auto* registry = new KindRegistry();
    Initialise(*registry);
    return registry;
  }();
  return *kRegistry;
}

/// The strict decode of `spec` as the body of `kind`, validated; a decode
/// error comes back as the single entry "json".
inline ValidationResult ValidateBody(std::string_view kind, std::string_view spec) {
  auto body = jsonSpecToObj(kind, "v1", spec, true, BuiltInRegistry());
  if (!body) return {{"json", body.error().message}};
  ValidationResult out;
  std::string location = "Spec";
  // No library rule: the bodies tested this way never reach it.
  (*body)->ValidateInto(location, out, RuleEnvironment{PredicateKeysValidator, nullptr});
  return out;
}

/// A body case: the spec text and the exact expected result.
struct BodyCase {
  std::string spec;
  ValidationResult expected;
};

/// Checks every case of a table against `kind`.
inline void CheckBodies(std::string_view kind, const std::vector<BodyCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(ValidateBody(kind, c.spec), c.expected) << kind << " " << c.spec;
}

/// The written form of the strict decode of `spec` as the body of `kind`.
inline std::string RewriteBody(std::string_view kind, std::string_view spec) {
  auto body = jsonSpecToObj(kind, "v1", spec, true, BuiltInRegistry());
  if (!body) return "error: " + body.error().message;
  JsonWriter w;
  (*body)->WriteJson(w);
  return w.Take();
}

}  // namespace loom::test
