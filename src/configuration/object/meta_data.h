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
    static const auto fields = MakeFields(
        LOOM_FIELD(MetaData, ProjectID, "projectId", "", "The project the configuration belongs to"),
        LOOM_FIELD(MetaData, Name, "name", "required,lowercase",
                   "The configuration's ID within its kind, in lower case"),
        LOOM_FIELD(MetaData, UUID, "uuid", "",
                   "A unique identifier that the platform gives the configuration", Omit::kWhenEmpty),
        LOOM_FIELD(MetaData, DisplayName, "displayName", "", "A name for people to read"),
        LOOM_FIELD(MetaData, Description, "description", "",
                   "What the configuration is for, for people to read"),
        LOOM_FIELD(MetaData, Annotations, "annotations", "", "Free key-value notes that tools may keep"),
        LOOM_FIELD(MetaData, Labels, "labels", "", "Free key-value labels to group configurations by"),
        LOOM_FIELD(MetaData, Disabled, "disabled", "", "Whether the configuration is switched off"));
    return fields;
  }
};

}  // namespace loom
