#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag.h"
#include "util/expected.h"

namespace loom {

class CommandRun;

/// A command's run operation: reads run.args and the options its flags were
/// parsed into, prints through `run`, and returns success or the one error
/// that ends the command.
using RunFunction = std::function<Expected<void>(CommandRun& run)>;

/// One item of a manual page section: a term (an exit status, a variable, a
/// file, a command line) and what it means.
struct PageEntry {
  std::string term{};  ///< set in bold on a line of its own
  std::string text{};  ///< the description below it
};

/// The manual page's closing sections, which help does not show; an empty
/// list leaves its section out.
struct ManualSections {
  std::vector<PageEntry> exit_statuses{};  ///< EXIT STATUS: each status and when it is returned
  std::vector<PageEntry> environment{};    ///< ENVIRONMENT: the variables read
  std::vector<PageEntry> files{};          ///< FILES: the files read or written besides the arguments
  std::vector<PageEntry> examples{};       ///< EXAMPLES: command lines and what they do
};

/// One node of the command tree.
struct Command {
  std::string name{};                   ///< the word that selects the command
  std::string use{};                    ///< use line: the name, then argument hints shown in help
  std::string short_text{};             ///< one line, shown in command lists
  std::string long_text{};              ///< shown atop the help; the short text when empty
  std::vector<Flag> flags{};            ///< local flags, without -h/--help
  std::vector<ValueCompletion> args{};  ///< what completion offers for each positional argument, in order
  /// The manual page's closing sections, worked out only when the page is
  /// written, so that building the tree at every start does not build them.
  std::function<ManualSections()> manual{};
  RunFunction run{};                   ///< empty: the command only prints its help
  bool silence_usage = true;           ///< false: a failure is followed by the usage text
  bool reads_settings = true;          ///< false: the settings are not read before running
  bool hidden = false;                 ///< true: runs, but no help, completion or manual page lists it
  std::vector<Flag> global_flags{};    ///< flags accepted by every command (the root's)
  std::vector<Command> subcommands{};  ///< in alphabetical order
  const Command* parent = nullptr;     ///< set by LinkCommandTree
};

/// Sorts every subcommand list by name and sets the parent links; call once the
/// tree is complete and will no longer move.
void LinkCommandTree(Command& root);

/// The root of the tree `command` belongs to.
const Command& RootOf(const Command& command);

/// The names from the root down, joined by spaces ("loom completion bash").
std::string CommandPath(const Command& command);

/// The subcommands of `command` that are not hidden, in order.
std::vector<const Command*> ShownSubcommands(const Command& command);

/// The direct subcommand called `name`, or nullptr.
const Command* FindSubcommand(const Command& command, std::string_view name);

/// The global flags, then -h/--help, then the command's own flags, as the
/// parser needs them; `help_flag` is the command's help flag.
std::vector<const Flag*> AllFlags(const Command& command, const Flag& help_flag);

/// The -h/--help flag of `command` ("help for <name>"), storing into `target`.
Flag HelpFlag(const Command& command, bool* target);

}  // namespace loom
