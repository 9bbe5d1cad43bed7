/*
 * Builds registry rows, copying the kind and version into strings they own.
 */
#include "configuration/object/kind_handler.h"

namespace loom {

KindHandler NewKindHandler(const loom::Kind& kind, std::string_view version, SpecFactory factory) {
  return KindHandler{kind, std::string(version), factory};
}

}  // namespace loom
