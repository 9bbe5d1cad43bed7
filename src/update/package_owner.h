#pragma once

// Whether the package manager owns an executable. A loom installed from the
// Debian package is the package manager's to replace: replacing it behind
// its back leaves the package database naming a version that is no longer
// there and reporting the file as changed.

#include <optional>
#include <string>

namespace loom {

/// Where dpkg lists the files of each installed package, one "<package>.list"
/// (or "<package>:<arch>.list") file per package.
inline constexpr char kDpkgDatabase[] = "/var/lib/dpkg/info";

/// The name of the installed package that lists the file `executable` (the
/// same file, reached by any path) in `database`, or nothing when none does
/// or the database cannot be read.
std::optional<std::string> OwningPackage(const std::string& executable, const std::string& database);

}  // namespace loom
