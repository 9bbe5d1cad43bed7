#pragma once

// The envelope of a configuration document: what kind of object it is, its
// metadata, the version of the body format, the selector and the typed body.

#include <memory>
#include <string>
#include <string_view>

#include "configuration/object/meta_data.h"
#include "configuration/object/spec_slot.h"
#include "configuration/object/specification.h"
#include "configuration/selector/selector.h"
#include "record/field.h"

namespace loom {

/// The only specification version that validates.
inline constexpr std::string_view kSpecVersionV1 = "v1";

/// A configuration document.
struct Definition {
  loom::Kind Kind;
  loom::MetaData MetaData;
  std::string SpecVersion;
  loom::Selector Selector;
  SpecSlot Spec;

  static constexpr std::string_view kRecordName = "Definition";
  /// The envelope's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(Definition, Kind, "kind", "",
                   "What the document configures, such as Connector or PolicyFraud"),
        LOOM_FIELD(Definition, MetaData, "metadata", "", "The configuration's ID and description"),
        LOOM_FIELD(Definition, SpecVersion, "specVersion", "required,oneof=v1",
                   "The version of the spec format; v1 is the only one"),
        LOOM_FIELD(Definition, Selector, "selector", "",
                   "When the configuration applies: a priority and conditions on the charge"),
        LOOM_FIELD(Definition, Spec, "spec", "", "The configuration itself, whose fields the kind decides"));
    return fields;
  }

  /// The object's ID: its metadata name.
  const std::string& GetID() const { return MetaData.Name; }
};

/// The object's ID: its metadata name.
const std::string& GetID(const Definition& definition);

/// A definition around `spec`, with the kind and version the body reports and
/// every other field empty.
Definition DefinitionFromSpec(std::unique_ptr<Specification> spec);

}  // namespace loom
