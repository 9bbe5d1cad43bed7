#pragma once

#include <string_view>

namespace loom {

/// The build version string: semantic version, commit hash and build time in
/// Unix seconds, joined by "-". Fixed when loom is built.
std::string_view BuildVersionString();

}  // namespace loom
