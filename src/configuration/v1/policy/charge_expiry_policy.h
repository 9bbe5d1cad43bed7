#pragma once

// The body of a "PolicyChargeExpiry" document: how long and how many
// attempts a charge may take.

#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The charge expiry policy.
struct ChargeExpiryPolicy : SpecificationOf<ChargeExpiryPolicy> {
  Duration Timeout;
  int64_t Attempts = 0;

  static constexpr std::string_view kRecordName = "ChargeExpiryPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(ChargeExpiryPolicy, Timeout, "timeout", "gte=0",
                              "How long a charge may take before it expires, in nanoseconds"),
                   LOOM_FIELD(ChargeExpiryPolicy, Attempts, "attempts", "min=0",
                              "How many attempts a charge may take before it expires"));
    return fields;
  }

  /// Always "PolicyChargeExpiry".
  Kind GetKind() const override { return "PolicyChargeExpiry"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
