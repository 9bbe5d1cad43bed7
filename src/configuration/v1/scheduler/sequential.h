#pragma once

// The body of a "SchedulerSequential" document: numbered schedules.

#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "configuration/v1/scheduler/schedule.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Attempts run one schedule after another.
struct Sequential : SpecificationOf<Sequential> {
  IntMap<Schedule> Schedules;

  static constexpr std::string_view kRecordName = "Sequential";
  /// The scheduler's field table.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(Sequential, Schedules, "schedules", "min=1,dive",
                                                     "The schedules, numbered in the order they run"));
    return fields;
  }

  /// Always "SchedulerSequential".
  Kind GetKind() const override { return "SchedulerSequential"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
