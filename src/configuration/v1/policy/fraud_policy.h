#pragma once

// The body of a "PolicyFraud" document: which fraud connectors check charges,
// and when.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The fraud check policy.
struct FraudPolicy : SpecificationOf<FraudPolicy> {
  List<std::string> ConnectorIDs;
  std::string CheckTime;
  std::string CheckType;

  static constexpr std::string_view kRecordName = "FraudPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(FraudPolicy, ConnectorIDs, "connectorIDs", "min=1,dive,lowercase",
                   "The IDs of the fraud Connectors that check charges"),
        LOOM_FIELD(FraudPolicy, CheckTime, "checkTime",
                   "oneof=preauth-first preauth-every auth-success ondemand",
                   "When charges are checked: before the first authorisation, before every one, after a "
                   "successful one, or on demand"),
        LOOM_FIELD(FraudPolicy, CheckType, "checkType", "oneof=all failover",
                   "Whether every fraud connector checks a charge, or the next one only when one fails"));
    return fields;
  }

  /// Always "PolicyFraud".
  Kind GetKind() const override { return "PolicyFraud"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
