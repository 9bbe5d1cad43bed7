#pragma once

#include <string_view>

namespace loom {

/// The kind of project documents, which only the platform itself changes.
inline constexpr std::string_view kProjectKind = "Project";

/// True for the kind "project" in any letter case: project configurations
/// are never listed, fetched, changed or verified by the tool.
bool IsProjectKind(std::string_view kind);

}  // namespace loom
