#pragma once

// When an attempt runs: its settings, its delay and how the delay is synced
// to an hour of a time zone.

#include <cstdint>
#include <string>
#include <string_view>

#include "configuration/v1/scheduler/attempt_config.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// One scheduled attempt.
struct Schedule {
  loom::AttemptConfig AttemptConfig;
  Duration TimeDelay;
  std::string TimeDelayOrigin;
  std::string TimeDelaySync;
  int64_t TimeSyncHour = 0;
  std::string TimeSyncZone;

  static constexpr std::string_view kRecordName = "Schedule";
  /// The schedule's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Schedule, AttemptConfig, "attemptConfig", "required,dive"),
        LOOM_FIELD(Schedule, TimeDelay, "timeDelay", "gte=0"),
        LOOM_FIELD(Schedule, TimeDelayOrigin, "timeDelayOrigin", "oneof=initialisation last-failure"),
        LOOM_FIELD(Schedule, TimeDelaySync, "timeDelaySync", "oneof=None Earliest Latest Closest"),
        LOOM_FIELD(Schedule, TimeSyncHour, "timeSyncHour", "min=0,max=23"),
        LOOM_FIELD(Schedule, TimeSyncZone, "timeSyncZone", "oneof=ULT UTC CIT"));
    return fields;
  }
};

/// One scheduled refund.
struct ScheduleRefund {
  Duration TimeDelay;

  static constexpr std::string_view kRecordName = "ScheduleRefund";
  /// The refund schedule's field table.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(ScheduleRefund, TimeDelay, "timeDelay", "gte=0"));
    return fields;
  }
};

}  // namespace loom
