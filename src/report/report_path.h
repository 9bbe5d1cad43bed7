#pragma once

#include <string>
#include <string_view>

namespace loom {

/// `path` relative to `working_dir` when it lies below it (as annotations and
/// code scanning expect paths in the repository), else `path` unchanged.
std::string_view RelativeToDir(std::string_view path, std::string_view working_dir);

/// `path` as named from `working_dir`, an absolute directory: relative to it,
/// cleaned lexically, with ".." steps for a file outside it ("../configs/a.json"),
/// as a patch applied there must name it. A relative `path` is taken from
/// `working_dir`; without a working directory, `path` is only cleaned.
std::string PathFromDir(std::string_view path, std::string_view working_dir);

/// The current directory, or empty when it cannot be read.
std::string WorkingDirectory();

}  // namespace loom
