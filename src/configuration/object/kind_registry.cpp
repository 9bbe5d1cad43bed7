/*
 * Stores body-record factories by kind and version, and looks them up with a fallback to the
 * default version.
 */
#include "configuration/object/kind_registry.h"

namespace loom {

void AddKindHandler(const KindHandler& row, KindRegistry& registry) {
  auto it = registry.kindHandlers.find(row.Kind);
  if (it == registry.kindHandlers.end())
    it = registry.kindHandlers.emplace(row.Kind, decltype(it->second){}).first;
  // Adding a second row for the same kind and version replaces the factory, so the last one wins.
  it->second[row.Version] = row.handler;
}

std::pair<SpecFactory, bool> getKindHandlerFunc(std::string_view kind, std::string_view version,
                                                const KindRegistry& registry) {
  auto versions = registry.kindHandlers.find(kind);
  if (versions == registry.kindHandlers.end()) return {nullptr, false};
  auto exact = versions->second.find(version);
  if (exact != versions->second.end()) return {exact->second, true};
  // A kind with only "v1" and default rows answers "v2" from here.
  auto fallback = versions->second.find(kDefaultVersion);
  if (fallback != versions->second.end()) return {fallback->second, true};
  return {nullptr, false};
}

}  // namespace loom
