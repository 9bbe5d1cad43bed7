#pragma once

// The body of a "PolicyMethodUpgrade" document.

#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"

namespace loom {

/// The payment method upgrade policy.
struct MethodUpgradePolicy : SpecificationOf<MethodUpgradePolicy> {
  std::optional<bool> ExtendExpiry;

  static constexpr std::string_view kRecordName = "MethodUpgradePolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(MethodUpgradePolicy, ExtendExpiry, "extendExpiry", "required",
                              "Whether upgrading a payment method also extends its expiry date"));
    return fields;
  }

  /// Always "PolicyMethodUpgrade".
  Kind GetKind() const override { return "PolicyMethodUpgrade"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }

  /// Whether an upgrade extends the method's expiry; false when unset.
  bool GetExtendExpiry() const { return ExtendExpiry.value_or(false); }
};

}  // namespace loom
