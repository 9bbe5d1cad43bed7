#pragma once

// What a build of loom is stamped with. Everything here lives in one small
// generated object, so that another build of the same objects (a release of
// another version) costs a link rather than a compile.

#include <string_view>

namespace loom {

/// The build version string: semantic version, commit hash and build time in
/// Unix seconds, joined by "-". Fixed when loom is built.
std::string_view BuildVersionString();

/// The update server's base URL that self-update fetches releases from.
std::string_view UpdateBaseUrl();

/// The file of CA certificates that self-update trusts; empty for the system store.
std::string_view UpdateCaBundle();

}  // namespace loom
