#pragma once

// The body of an "Initiator" document: how a charge's first attempt starts.

#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "configuration/v1/scheduler/attempt_config.h"
#include "record/field.h"

namespace loom {

/// The initiation of charges.
struct Initiator : SpecificationOf<Initiator> {
  std::string Type;
  std::string InitialConnector;
  std::optional<loom::AttemptConfig> AttemptConfig;

  static constexpr std::string_view kRecordName = "Initiator";
  /// The initiator's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Initiator, Type, "type", "required,oneof=auth renewal capture",
                   "Which charges the initiator starts: authorisations, renewals or captures"),
        LOOM_FIELD(
            Initiator, InitialConnector, "initialConnector",
            "required,oneof=none sticky-first sticky-last sticky-any sticky-verified config",
            "How the first connector is chosen, for instance the one that last succeeded for the customer"),
        LOOM_FIELD(Initiator, AttemptConfig, "attemptConfig", "required,dive",
                   "The settings of the first attempt"));
    return fields;
  }

  /// Always "Initiator".
  Kind GetKind() const override { return "Initiator"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }
};

}  // namespace loom
