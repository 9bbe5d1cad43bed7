#pragma once

// The body of a "ConnectorPool" document: connectors the platform may use
// together for one charge, and how it picks among them.

#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// How the platform picks connectors from a pool.
using Restriction = std::string;

/// One connector of a pool, by configuration ID.
struct PoolItem {
  std::string ConnectorID;
  int32_t Priority = 0;
  int32_t Weighting = 0;
  int32_t Uses = 0;

  static constexpr std::string_view kRecordName = "PoolItem";
  /// The entry's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(PoolItem, ConnectorID, "connectorId", "required,lowercase",
                              "The ID of a Connector configuration in the pool"),
                   LOOM_FIELD(PoolItem, Priority, "priority", "min=0",
                              "The entry's priority among the pool's connectors"),
                   LOOM_FIELD(PoolItem, Weighting, "weighting", "min=0,max=1000",
                              "The entry's share when connectors are picked by weight, from 0 to 1000"),
                   LOOM_FIELD(PoolItem, Uses, "uses", "min=0",
                              "The entry's use count, which the platform reads when it picks connectors"));
    return fields;
  }
};

/// A pool of connectors.
struct Pool : SpecificationOf<Pool> {
  loom::Restriction Restriction;
  List<PoolItem> Connectors;

  static constexpr std::string_view kRecordName = "Pool";
  /// The pool's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Pool, Restriction, "restriction",
                   "oneof=unrestricted noRepeat lowestUsage fullCycle priority",
                   "How the platform picks the next connector from the pool"),
        LOOM_FIELD(Pool, Connectors, "connectors", "gt=0,dive", "The connectors of the pool, at least one"));
    return fields;
  }

  /// Always "ConnectorPool".
  Kind GetKind() const override { return "ConnectorPool"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
