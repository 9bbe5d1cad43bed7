/*
 * Wraps a typed body in its envelope and exposes the envelope's ID.
 */
#include "configuration/object/definition.h"

namespace loom {

const std::string& GetID(const Definition& definition) { return definition.GetID(); }

Definition DefinitionFromSpec(std::unique_ptr<Specification> spec) {
  Definition definition;
  if (spec) {
    definition.Kind = spec->GetKind();
    definition.SpecVersion = spec->GetVersion();
  }
  // Comes after the kind and version are read, because the move leaves spec null.
  definition.Spec.reset(std::move(spec));
  return definition;
}

}  // namespace loom
