#pragma once

#include <string_view>

namespace loom {

/// True for the kind "project" in any letter case: project configurations
/// are never listed, fetched, changed or verified by the tool.
bool IsProjectKind(std::string_view kind);

}  // namespace loom
