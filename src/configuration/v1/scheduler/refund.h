#pragma once

// The body of a "SchedulerRefund" document: numbered refund delays.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "configuration/v1/scheduler/schedule.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The refund scheduler.
struct Refund : SpecificationOf<Refund> {
  IntMap<ScheduleRefund> Schedules;

  static constexpr std::string_view kRecordName = "Refund";
  /// The scheduler's field table.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(Refund, Schedules, "schedules", "min=1,dive",
                                                     "The refund schedules, numbered in the order they run"));
    return fields;
  }

  /// Always "SchedulerRefund".
  Kind GetKind() const override { return "SchedulerRefund"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
