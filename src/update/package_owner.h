#pragma once

// Whether the package manager owns an executable. A loom installed from the
// Debian package is the package manager's to replace: replacing it behind
// its back leaves the package database naming a version that is no longer
// there and reporting the file as changed.

#include <chrono>
#include <optional>
#include <string>

namespace loom {

/// How the package manager is asked which package owns a file.
struct PackageQuery {
  /// The program answering `PROGRAM --search PATH...` as dpkg-query does.
  std::string program = "/usr/bin/dpkg-query";
  /// How long it may take; past that it is stopped and the file taken as
  /// owned by none.
  std::chrono::milliseconds timeout{10000};
};

/// The name of the installed package that owns the file `executable`, asked
/// of dpkg by the file's resolved path (and, for a file under /usr, by the
/// path without it that a merged /usr gives the same file), with no shell;
/// nothing when no package owns it, the file or dpkg is missing, or dpkg does
/// not answer in time.
std::optional<std::string> OwningPackage(const std::string& executable, const PackageQuery& query = {});

}  // namespace loom
