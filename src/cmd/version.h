#pragma once

#include <string>
#include <string_view>

namespace loom {

/// The lines `loom version` prints for the build version string: the version
/// line, then the build time line (with `show_date`) and the commit line (with
/// `show_commit`) when the version string has those parts.
std::string VersionReport(std::string_view version_string, bool show_date, bool show_commit);

}  // namespace loom
