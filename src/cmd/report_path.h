#pragma once

#include <string>
#include <string_view>

namespace loom {

/// `path` relative to `working_dir` when it lies below it (as annotations and
/// code scanning expect paths in the repository), else `path` unchanged.
std::string_view RelativeToDir(std::string_view path, std::string_view working_dir);

/// The current directory, or empty when it cannot be read.
std::string WorkingDirectory();

}  // namespace loom
