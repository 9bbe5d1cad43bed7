#pragma once

#include <string>

#include "cli/command.h"
#include "cli/command_run.h"
#include "util/expected.h"

namespace loom {

/// Completion script for bash: commands, flags, and file or directory names
/// for the flags that take them. Needs only bash's own `complete`.
std::string BashCompletion(const Command& root);

/// Completion script for zsh, with descriptions; needs compinit.
std::string ZshCompletion(const Command& root);

/// Completion script for fish, with descriptions.
std::string FishCompletion(const Command& root);

/// Completion script for PowerShell, with descriptions.
std::string PowerShellCompletion(const Command& root);

/// The run operations of `loom completion <shell>`: the script on standard output.
Expected<void> RunCompletionBash(CommandRun& run);
Expected<void> RunCompletionZsh(CommandRun& run);
Expected<void> RunCompletionFish(CommandRun& run);
Expected<void> RunCompletionPowerShell(CommandRun& run);

}  // namespace loom
