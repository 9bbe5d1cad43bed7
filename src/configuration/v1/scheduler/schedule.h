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
        LOOM_FIELD(Schedule, AttemptConfig, "attemptConfig", "required,dive", "The settings of the attempt"),
        LOOM_FIELD(Schedule, TimeDelay, "timeDelay", "gte=0",
                   "How long after its origin the attempt runs, in nanoseconds"),
        LOOM_FIELD(Schedule, TimeDelayOrigin, "timeDelayOrigin", "oneof=initialisation last-failure",
                   "What the delay counts from: the charge's start or the last failed attempt"),
        LOOM_FIELD(Schedule, TimeDelaySync, "timeDelaySync", "oneof=None Earliest Latest Closest",
                   "How the attempt's time is moved to the sync hour: not at all, or to the earliest, latest "
                   "or closest one"),
        LOOM_FIELD(Schedule, TimeSyncHour, "timeSyncHour", "min=0,max=23",
                   "The hour of the day that attempts are moved to, from 0 to 23"),
        LOOM_FIELD(Schedule, TimeSyncZone, "timeSyncZone", "oneof=ULT UTC CIT",
                   "The time zone of the sync hour"));
    return fields;
  }
};

/// One scheduled refund.
struct ScheduleRefund {
  Duration TimeDelay;

  static constexpr std::string_view kRecordName = "ScheduleRefund";
  /// The refund schedule's field table.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_FIELD(ScheduleRefund, TimeDelay, "timeDelay", "gte=0",
                              "How long after the charge the refund runs, in nanoseconds"));
    return fields;
  }
};

}  // namespace loom
