#pragma once

#include <string>

#include "cli/command.h"

namespace loom {

/// The full help of `command`: its long text (else its short text), a blank
/// line and its usage text.
std::string HelpText(const Command& command);

/// The usage text: "Usage:", the subcommands, "Flags:", "Global Flags:" and,
/// for a command with subcommands, the pointer to "<path> [command] --help".
std::string UsageText(const Command& command);

/// What help appends to a flag's help text about its default: " (default true)",
/// " (default \"v1\")", or nothing when the default is false or empty.
std::string FlagDefaultSuffix(const Flag& flag);

}  // namespace loom
