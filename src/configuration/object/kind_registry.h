#pragma once

// The kind registry: which body record a document of a given kind and
// specification version decodes into. The process has one registry, filled
// with the built-in kinds on first use and only read after that; a separate
// registry can be handed to the decoding and validating functions (tests use
// one of their own to see decoding before registration, or kinds of their
// own).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "configuration/object/kind_handler.h"

namespace loom {

/// The two registry tables.
struct KindRegistry {
  /// Kind -> version -> factory: the table decoding consults.
  std::map<Kind, std::map<std::string, SpecFactory, std::less<>>, std::less<>> kindHandlers;
  /// Kind -> version -> true: the pairs registered as built in.
  std::map<Kind, std::map<std::string, bool, std::less<>>, std::less<>> buildInKinds;
};

/// The process-wide registry, holding the built-in kinds from its first use
/// on (defined beside them, in configuration/initialise.cpp). Nothing
/// changes it after it is built.
const KindRegistry& ProcessKindRegistry();

/// Stores the row's factory under its kind and version.
void AddKindHandler(const KindHandler& row, KindRegistry& registry);

/// The factory for `kind` at exactly `version`, else at "_DEFAULT_"; the flag
/// tells whether one was found (a null factory comes with false).
std::pair<SpecFactory, bool> getKindHandlerFunc(std::string_view kind, std::string_view version,
                                                const KindRegistry& registry = ProcessKindRegistry());

}  // namespace loom
