#pragma once

// Generating a starter configuration document from a template.

#include <ostream>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// The document of template `name` for specification `version` (only "v1"
/// is known): indented by four spaces when `pretty`, else compact, no final
/// newline. The document is validated before it is returned; should it fail,
/// its problems are printed to `report` as one "map[location:message ...]"
/// line and the result is "generated config does not pass validation".
/// Needs Initialise to have run.
Expected<std::string> Generate(std::string_view name, std::string_view version, bool pretty,
                               std::ostream& report);

}  // namespace loom
