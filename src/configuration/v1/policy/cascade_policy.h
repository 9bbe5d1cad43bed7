#pragma once

// The body of a "PolicyCascade" document: per library and response code,
// whether a failed attempt cascades to the next connector.

#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// One cascade decision.
struct CascadeRule {
  std::string Library;
  std::string OriginalResponseCode;
  std::optional<bool> Cascade;

  static constexpr std::string_view kRecordName = "CascadeRule";
  /// The rule's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(CascadeRule, Library, "library", "connector-library",
                   "The connector library whose response code this rule is about"),
        LOOM_FIELD(CascadeRule, OriginalResponseCode, "originalResponseCode", "required",
                   "The provider's response code that this rule is about"),
        LOOM_FIELD(CascadeRule, Cascade, "cascade", "required",
                   "Whether an attempt failing with this response code cascades to the next connector"));
    return fields;
  }

  /// Whether to cascade; true when unset.
  bool GetCascade() const { return Cascade.value_or(true); }
};

/// The cascade policy. Its rules are checked for their number only: the
/// policy's own checks never reach into them.
struct CascadePolicy : SpecificationOf<CascadePolicy> {
  List<CascadeRule> Rules;

  static constexpr std::string_view kRecordName = "CascadePolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(
        CascadePolicy, Rules, "rules", "min=1", "The cascade decisions, one per library and response code"));
    return fields;
  }

  /// Always "PolicyCascade".
  Kind GetKind() const override { return "PolicyCascade"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
