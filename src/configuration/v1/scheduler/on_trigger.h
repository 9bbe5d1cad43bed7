#pragma once

// The body of a "SchedulerOnTrigger" document.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "configuration/v1/scheduler/schedule.h"
#include "record/field.h"

namespace loom {

/// The schedule used when a trigger fires.
struct OnTrigger : SpecificationOf<OnTrigger> {
  loom::Schedule Schedule;

  static constexpr std::string_view kRecordName = "OnTrigger";
  /// The scheduler's field table.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(OnTrigger, Schedule, "schedule", "required,dive",
                                                     "The schedule of an attempt that a trigger starts"));
    return fields;
  }

  /// Always "SchedulerOnTrigger".
  Kind GetKind() const override { return "SchedulerOnTrigger"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
