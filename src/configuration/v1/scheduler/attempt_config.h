#pragma once

// How one payment attempt is made: which connectors and payment methods it
// may use and how far it may cascade.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The settings of one attempt.
struct AttemptConfig {
  std::string PoolType;
  std::string MethodSelector;
  int32_t ConnectorLimit = 0;
  int64_t MethodLimit = 0;
  std::optional<Duration> CascadeDelay;
  List<std::string> OverridePoolConnectorIDs;

  static constexpr std::string_view kRecordName = "AttemptConfig";
  /// The settings' field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(AttemptConfig, PoolType, "poolType", "oneof=single failover cascade"),
        LOOM_FIELD(AttemptConfig, MethodSelector, "methodSelector", "oneof=primary backup all all-backup"),
        LOOM_FIELD(AttemptConfig, ConnectorLimit, "connectorLimit", "min=0,max=1000"),
        LOOM_FIELD(AttemptConfig, MethodLimit, "methodLimit", "min=0"),
        LOOM_FIELD(AttemptConfig, CascadeDelay, "cascadeDelay", "required,gte=0"),
        LOOM_FIELD(AttemptConfig, OverridePoolConnectorIDs, "overridePoolConnectorIDs",
                   "omitempty,dive,lowercase"));
    return fields;
  }
};

}  // namespace loom
