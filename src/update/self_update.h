#pragma once

// Replaces the running loom with a newer release from the update server, after
// checking the download against the checksum published next to it.

#include <ostream>
#include <string>
#include <string_view>

#include "update/https_client.h"
#include "update/package_owner.h"
#include "util/expected.h"

namespace loom {

/// Where releases come from and what is replaced.
struct UpdateOptions {
  std::string version_string;     ///< build version string: version, commit and build time joined by "-"
  std::string requested_version;  ///< release to install instead of the published one; empty for the latest
  std::string base_url;           ///< update server origin, https only
  HttpsOptions https;             ///< trusted CA certificates and the limits of each request
  std::string executable_path;    ///< file to replace; empty for the running executable
  std::string os_name = "linux";  ///< platform segment of the release path
  std::string executable_name = "loom";  ///< file name segment of the release path
  PackageQuery package_query;            ///< how dpkg is asked whether a package owns the file
};

/// Options for this build: its update server and CA bundle, replacing the running executable.
UpdateOptions DefaultUpdateOptions(std::string_view version_string, std::string_view requested_version = "");

/// Checks for a newer release and installs it, printing progress lines on `out`.
/// An executable that an installed package owns is refused before anything is
/// fetched, with an error that says to update the package instead. A release that cannot be verified or
/// installed prints "Failed to update loom " and the reason, then fails with "update failed".
Expected<void> SelfUpdate(const UpdateOptions& options, std::ostream& out);

/// The run operation of `self-update`: SelfUpdate with DefaultUpdateOptions,
/// printing on `out` (standard output).
Expected<void> RunSelfUpdate(std::string_view version_string, std::string_view requested_version,
                             std::ostream& out);

}  // namespace loom
