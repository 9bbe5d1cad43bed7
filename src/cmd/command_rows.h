#pragma once

// What the rows of the command table share: flags that several commands
// declare alike, the pieces of their manual pages, and the global settings
// made into flags and manual entries. Each group of commands has a file of
// its rows (commands_online.cpp, commands_offline.cpp,
// commands_completion.cpp); command_table.cpp puts them under the root.

#include <initializer_list>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/flag.h"
#include "cli/man_page.h"
#include "cmd/options.h"

namespace loom {

/// -f, -d and -R, bound to `selection`.
std::vector<Flag> SelectionFlags(FileSelection& selection);
/// --jobs, from 1 to kMaxJobs.
Flag JobsFlag(int& target, const char* help);

/// The flags of `first`, then those of `rest`.
std::vector<Flag> Joined(std::vector<Flag> first, std::initializer_list<Flag> rest);
std::vector<Flag> Joined(std::vector<Flag> first, const std::vector<Flag>& rest);

/// An entry of EXIT STATUS.
PageEntry Status(const char* status, std::string meaning);
/// The statuses of a command that fails with 255 and succeeds with 0 only.
std::vector<PageEntry> SuccessOrError(std::string success, std::string failure);
/// `environment` with NO_COLOR, for a command that colours its diffs, in order of the names.
std::vector<PageEntry> WithNoColor(std::vector<PageEntry> environment);

/// The global flags, one for each row of kGlobalSettings, bound to `global`.
std::vector<Flag> GlobalFlags(GlobalOptions& global);
/// What every command that reads the settings reads of its environment: HOME
/// and the variables of the settings that offline commands read.
std::vector<PageEntry> SettingsEnvironment();
/// What a command that calls the platform reads of its environment: that,
/// and the variable of every global setting.
std::vector<PageEntry> OnlineEnvironment();
/// The settings file as the settings loader looks for it, with its keys.
PageEntry SettingsFileEntry();

/// The commands that call the platform, their flags bound to `invocation`.
std::vector<Command> OnlineCommands(Invocation& invocation);
/// The commands that work offline, their flags bound to `invocation`.
std::vector<Command> OfflineCommands(Invocation& invocation);
/// help, completion with a command for each shell, and the hidden request
/// command that the completion scripts call.
std::vector<Command> HelpAndCompletionCommands();

}  // namespace loom
