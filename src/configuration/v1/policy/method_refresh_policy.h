#pragma once

// The body of a "PolicyMethodRefresh" document.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"

namespace loom {

/// The payment method refresh policy.
struct MethodRefreshPolicy : SpecificationOf<MethodRefreshPolicy> {
  std::string ConnectorID;

  static constexpr std::string_view kRecordName = "MethodRefreshPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(MethodRefreshPolicy, ConnectorID, "connectorID", "min=1",
                              "The ID of the Connector that refreshes stored payment methods"));
    return fields;
  }

  /// Always "PolicyMethodRefresh".
  Kind GetKind() const override { return "PolicyMethodRefresh"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
