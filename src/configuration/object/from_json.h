#pragma once

// Decoding a configuration document into its envelope and the typed body of
// its kind. The envelope is read first with the body kept unparsed; the kind
// and specification version then pick the body record from the registry.
// Each function that takes bytes parses them once; the overloads taking a
// parsed document let a caller share one parse between several reads.

#include <memory>
#include <string_view>

#include "configuration/object/definition.h"
#include "configuration/object/kind_registry.h"
#include "json/document.h"
#include "util/expected.h"

namespace loom {

/// Decodes the body `raw` (null when "spec" was absent or null) for a kind and version.
Expected<std::unique_ptr<Specification>> jsonSpecToObj(std::string_view kind, std::string_view version,
                                                       const JsonValue* raw, bool strict,
                                                       const KindRegistry& registry = ProcessKindRegistry());
/// Decodes the body text `raw_text` for a kind and version.
Expected<std::unique_ptr<Specification>> jsonSpecToObj(std::string_view kind, std::string_view version,
                                                       std::string_view raw_text, bool strict,
                                                       const KindRegistry& registry = ProcessKindRegistry());

/// Decodes the first JSON value of a parsed document; strict rejects unknown keys.
Expected<Definition> jsonToObj(const JsonDocument& document, bool strict,
                               const KindRegistry& registry = ProcessKindRegistry());
/// Decodes the first JSON value of `bytes`; strict rejects unknown keys.
Expected<Definition> jsonToObj(std::string_view bytes, bool strict,
                               const KindRegistry& registry = ProcessKindRegistry());

/// Whether `message` is the decode's refusal of `kind` at `version`, rather
/// than an error met before the kind was looked up.
bool IsKindRefusal(std::string_view message, std::string_view kind, std::string_view version);

/// Lenient decode: unknown keys are dropped.
Expected<Definition> FromJson(std::string_view bytes);
/// Lenient decode of a parsed document.
Expected<Definition> FromJson(const JsonDocument& document);
/// Strict decode: any unknown key fails the decode.
Expected<Definition> FromJsonStrict(std::string_view bytes);
/// Strict decode of a parsed document.
Expected<Definition> FromJsonStrict(const JsonDocument& document,
                                    const KindRegistry& registry = ProcessKindRegistry());

}  // namespace loom
