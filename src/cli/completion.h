#pragma once

#include <chrono>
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

/// The run operation of the hidden request command that the scripts call
/// while completing (`loom __complete -- get Connector ""`): its arguments are
/// the words of a command line after the program's name up to the cursor, the
/// word at the cursor last. It prints the candidates of that word that the
/// command table declares as fixed words or works out on request (the IDs a
/// project stores), one a line and unfiltered, for the shell to match; those
/// that VisibleText would change (a control character, C1 included, or bytes
/// that are not UTF-8) are left out. Any failure offers nothing, silently.
Expected<void> RunCompletionRequest(CommandRun& run);

/// The longest a completion request runs, everything included.
inline constexpr std::chrono::seconds kCompletionRequestLimit{2};

/// Ends the process with status 0, offering nothing, once
/// kCompletionRequestLimit has passed: for the process of one request, called
/// before it does anything that may wait.
void LimitCompletionRequestTime();

/// The run operations of `loom completion <shell>`: the script on standard output.
Expected<void> RunCompletionBash(CommandRun& run);
Expected<void> RunCompletionZsh(CommandRun& run);
Expected<void> RunCompletionFish(CommandRun& run);
Expected<void> RunCompletionPowerShell(CommandRun& run);

}  // namespace loom
