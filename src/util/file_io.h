#pragma once

// File reading with the system's error texts in the form loom prints them:
// "open /x/a.json: no such file or directory".

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// "<op> <path>: <reason>", the reason being the system's text for `errno_value` in lower case.
std::string OsErrorText(std::string_view op, std::string_view path, int errno_value);

/// Reads the whole file at `path`.
Expected<std::string> ReadWholeFile(const std::string& path);

}  // namespace loom
