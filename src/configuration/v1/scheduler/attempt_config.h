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
        LOOM_FIELD(
            AttemptConfig, PoolType, "poolType", "oneof=single failover cascade",
            "How the attempt uses connectors: a single one, another on failure, or cascading through them"),
        LOOM_FIELD(AttemptConfig, MethodSelector, "methodSelector", "oneof=primary backup all all-backup",
                   "Which of the customer's payment methods the attempt may use"),
        LOOM_FIELD(AttemptConfig, ConnectorLimit, "connectorLimit", "min=0,max=1000",
                   "The most connectors one attempt may try, from 0 to 1000"),
        LOOM_FIELD(AttemptConfig, MethodLimit, "methodLimit", "min=0",
                   "The most payment methods one attempt may try"),
        LOOM_FIELD(AttemptConfig, CascadeDelay, "cascadeDelay", "required,gte=0",
                   "How long to wait before cascading to the next connector, in nanoseconds"),
        LOOM_FIELD(AttemptConfig, OverridePoolConnectorIDs, "overridePoolConnectorIDs",
                   "omitempty,dive,lowercase", "IDs of Connectors to use instead of the pool's"));
    return fields;
  }
};

}  // namespace loom
