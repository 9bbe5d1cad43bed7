#pragma once

// Identity and description of a configuration object. Only the name is
// checked: it is the object's ID within its kind.

#include <string>
#include <string_view>

#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// The "metadata" of a document.
struct MetaData {
  std::string ProjectID;
  std::string Name;
  std::string UUID;
  std::string DisplayName;
  std::string Description;
  TextMap Annotations;
  TextMap Labels;
  bool Disabled = false;

  static constexpr std::string_view kRecordName = "MetaData";
  /// The metadata's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(LOOM_FIELD(MetaData, ProjectID, "projectId", ""),
                                          LOOM_FIELD(MetaData, Name, "name", "required,lowercase"),
                                          LOOM_FIELD(MetaData, UUID, "uuid", "", Omit::kWhenEmpty),
                                          LOOM_FIELD(MetaData, DisplayName, "displayName", ""),
                                          LOOM_FIELD(MetaData, Description, "description", ""),
                                          LOOM_FIELD(MetaData, Annotations, "annotations", ""),
                                          LOOM_FIELD(MetaData, Labels, "labels", ""),
                                          LOOM_FIELD(MetaData, Disabled, "disabled", ""));
    return fields;
  }
};

}  // namespace loom
