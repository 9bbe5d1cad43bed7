#pragma once

// The body of a "SchedulerOnDemand" document.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "configuration/v1/scheduler/schedule.h"
#include "record/field.h"

namespace loom {

/// The schedule used when an attempt is asked for.
struct OnDemand : SpecificationOf<OnDemand> {
  loom::Schedule Schedule;

  static constexpr std::string_view kRecordName = "OnDemand";
  /// The scheduler's field table.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(OnDemand, Schedule, "schedule", "required,dive",
                                                     "The schedule of an attempt that is asked for"));
    return fields;
  }

  /// Always "SchedulerOnDemand".
  Kind GetKind() const override { return "SchedulerOnDemand"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
