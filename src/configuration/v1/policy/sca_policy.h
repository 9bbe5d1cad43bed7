#pragma once

// The body of a "PolicySCA" document: when strong customer authentication
// is required and how challenges are handled.

#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"

namespace loom {

/// The strong customer authentication policy.
struct ScaPolicy : SpecificationOf<ScaPolicy> {
  std::optional<bool> RequireSca;
  std::optional<bool> ShouldIdentify;
  std::optional<bool> ShouldChallengeOptional;
  std::string ShouldByPassChallenge;
  bool ShouldChallenge3dSecureV1 = false;
  std::optional<bool> ShouldAuthOnError;

  static constexpr std::string_view kRecordName = "ScaPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(ScaPolicy, RequireSca, "requireSca", "required",
                   "Whether charges need strong customer authentication"),
        LOOM_FIELD(ScaPolicy, ShouldIdentify, "shouldIdentify", "required",
                   "Whether the customer's device is identified before authentication"),
        LOOM_FIELD(ScaPolicy, ShouldChallengeOptional, "shouldChallengeOptional", "required",
                   "Whether a challenge the card issuer calls optional is still taken"),
        LOOM_FIELD(ScaPolicy, ShouldByPassChallenge, "shouldByPassChallenge",
                   "omitempty,oneof=cascade current",
                   "How a bypassed challenge goes on: by cascading, or with the current connector"),
        LOOM_FIELD(ScaPolicy, ShouldChallenge3dSecureV1, "shouldChallenge3dSecureV1", "-",
                   "Whether cards that only speak the first version of 3-D Secure are challenged",
                   Omit::kWhenEmpty),
        LOOM_FIELD(ScaPolicy, ShouldAuthOnError, "shouldAuthOnError", "required",
                   "Whether the charge is still authorised when authentication fails with an error"));
    return fields;
  }

  /// Always "PolicySCA".
  Kind GetKind() const override { return "PolicySCA"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }

  /// Whether SCA is required; false when unset.
  bool GetScaRequired() const { return RequireSca.value_or(false); }
  /// Whether the customer should be identified; false when unset.
  bool GetShouldIdentify() const { return ShouldIdentify.value_or(false); }
  /// Whether optional challenges are taken; false when unset.
  bool GetShouldChallengeOptional() const { return ShouldChallengeOptional.value_or(false); }
  /// Whether to authorise when authentication errs; true when unset.
  bool GetShouldAuthOnError() const { return ShouldAuthOnError.value_or(true); }
};

}  // namespace loom
