#pragma once

// The body of a "PolicyMethodLock" document.

#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"

namespace loom {

/// The payment method lock policy.
struct MethodLockPolicy : SpecificationOf<MethodLockPolicy> {
  /// A count in the platform's unit, not a nanosecond duration.
  int64_t Duration = 0;
  std::string Reason;

  static constexpr std::string_view kRecordName = "MethodLockPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(MethodLockPolicy, Duration, "duration", "min=0",
                   "How long a payment method stays locked, counted in the platform's unit"),
        LOOM_FIELD(MethodLockPolicy, Reason, "reason", "-", "Why payment methods are locked, as free text"));
    return fields;
  }

  /// Always "PolicyMethodLock".
  Kind GetKind() const override { return "PolicyMethodLock"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
