#pragma once

// Where in a document's text a validation finding belongs. Locations name
// record fields ("Definition.Spec.Connectors[0].Weighting"), and every field
// of the envelope and the bodies is read from the JSON key that its record
// name spells in another case, so the path can be followed through the parsed
// document without decoding it again.

#include <optional>
#include <string_view>

#include "json/document.h"

namespace loom {

/// The value of `root` that validation `location` names, or the nearest
/// enclosing one the document has (the object that lacks a required member,
/// the credentials text for a credentials record); null for a location that
/// names no place in the document ("config version", "json").
const JsonValue* LocateFinding(const JsonValue& root, std::string_view location);

/// The byte offset in `document`'s text where `location` points: the key of
/// the member LocateFinding gives, or the value itself for a list element.
/// None when the location names no place or no positions were recorded.
std::optional<size_t> FindingOffset(const JsonDocument& document, std::string_view location);

}  // namespace loom
