#pragma once

// The header of a configuration file, read before anything else so that
// commands can tell its kind (and skip project documents) cheaply.

#include <string>
#include <string_view>

#include "configuration/object/meta_data.h"
#include "configuration/object/specification.h"
#include "json/document.h"
#include "record/field.h"
#include "util/expected.h"

namespace loom {

/// The kind, metadata and specification version of a document.
struct ConfigInfo {
  loom::Kind Kind;
  loom::MetaData MetaData;
  std::string SpecVersion;

  static constexpr std::string_view kRecordName = "ConfigInfo";
  /// Keys are the field names; they match the document's keys without regard to case.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(ConfigInfo, Kind, "Kind", "-", "What the document configures"),
        LOOM_FIELD(ConfigInfo, MetaData, "MetaData", "-", "The configuration's ID and description"),
        LOOM_FIELD(ConfigInfo, SpecVersion, "SpecVersion", "-", "The version of the spec format"));
    return fields;
  }
};

/// Reads the header of a document; the whole input must be one JSON value.
Expected<ConfigInfo> GetInfo(std::string_view bytes);
/// Reads the header from an already parsed document.
Expected<ConfigInfo> GetInfo(const JsonDocument& document);

}  // namespace loom
