#include "configuration/initialise.h"

#include "configuration/v1/handlers.h"

namespace loom {

const KindRegistry& ProcessKindRegistry() {
  // Filled on first use, so that no caller has to remember to register the
  // kinds before decoding a document; read only from then on.
  static const KindRegistry* const kRegistry = [] {
    auto* registry = new KindRegistry();
    Initialise(*registry);
    return registry;
  }();
  return *kRegistry;
}

void Initialise() { ProcessKindRegistry(); }

void Initialise(KindRegistry& registry) {
  for (const KindHandler& row : v1::GetHandlers()) {
    registry.buildInKinds[row.Kind][row.Version] = true;
    AddKindHandler(row, registry);
  }
}

}  // namespace loom
