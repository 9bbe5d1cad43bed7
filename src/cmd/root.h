#pragma once

#include <string_view>

namespace loom {

/// Runs one invocation of loom: builds the command tree, parses `argv`, reads
/// the settings and runs the chosen command. Returns the process exit status.
int Execute(std::string_view version_string, int argc, char** argv);

}  // namespace loom
