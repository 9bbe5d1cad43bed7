#pragma once

#include <string>

#include "cmd/command.h"

namespace loom {

/// The full help of `command`: its long text (else its short text), a blank
/// line and its usage text.
std::string HelpText(const Command& command);

/// The usage text: "Usage:", the subcommands, "Flags:", "Global Flags:" and,
/// for a command with subcommands, the pointer to "<path> [command] --help".
std::string UsageText(const Command& command);

}  // namespace loom
