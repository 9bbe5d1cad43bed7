#include "configuration/initialise.h"

#include "configuration/v1/handlers.h"

namespace loom {

void Initialise() { Initialise(ProcessKindRegistry()); }

void Initialise(KindRegistry& registry) {
  for (const KindHandler& row : v1::GetHandlers()) {
    registry.buildInKinds[row.Kind][row.Version] = true;
    AddKindHandler(row, registry);
  }
}

}  // namespace loom
