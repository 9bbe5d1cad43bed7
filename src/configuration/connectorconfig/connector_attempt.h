#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/field.h"

namespace loom {

/// One connector a recovery agent may retry a charge through.
struct ConnectorAttempt {
  std::string ConnectorID;
  std::string DivisionNumber;
  int64_t Weight = 0;

  static constexpr std::string_view kRecordName = "ConnectorAttempt";
  /// The entry's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(ConnectorAttempt, ConnectorID, "connectorID", "", "The ID of the Connector used"),
        LOOM_FIELD(ConnectorAttempt, DivisionNumber, "divisionNumber", "",
                   "The division of the provider account used"),
        LOOM_FIELD(ConnectorAttempt, Weight, "weight", "", "The weight of the connector"));
    return fields;
  }
};

}  // namespace loom
