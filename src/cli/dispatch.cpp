#include "cli/dispatch.h"

#include <exception>
#include <optional>
#include <vector>

#include "cli/command_run.h"
#include "cli/flag_parser.h"
#include "cli/help.h"
#include "cli/suggestions.h"
#include "util/error_text.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The command named by the first non-flag words, and the arguments left for
// its parser (everything but those words).
struct Selection {
  const Command* command = nullptr;
  std::vector<std::string> rest{};
  std::optional<std::string> unknown_word{};  // a word naming no command under the root
};

Selection SelectCommand(const Command& root, std::span<const std::string> args) {
  Selection selection{.command = &root};
  bool selecting = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!selecting) {
      selection.rest.push_back(arg);
    } else if (arg == "--") {  // NOLINT(bugprone-branch-clone): before the flags, which it would be one of
      selecting = false;
      selection.rest.push_back(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A flag's value in the next word is no command name.
      selection.rest.push_back(arg);
      bool unused = false;
      const Flag help = HelpFlag(*selection.command, &unused);
      if (FlagTakesNextArg(AllFlags(*selection.command, help), arg) && i + 1 < args.size()) {
        selection.rest.push_back(args[++i]);
      }
    } else if (const Command* sub = FindSubcommand(*selection.command, arg)) {
      selection.command = sub;
    } else if (selection.command->parent == nullptr && !selection.command->subcommands.empty()) {
      selection.unknown_word = arg;
      return selection;
    } else {
      selecting = false;
      selection.rest.push_back(arg);
    }
  }
  return selection;
}

// A word naming none of `group`'s commands. Below the root, where a group
// such as completion has only a few, the line names them all.
int ReportUnknownCommand(const Command& group, const std::string& word, std::ostream& err) {
  const std::string path = CommandPath(group);
  err << "Error: unknown command " << QuoteText(word) << " for " << QuoteText(path);
  if (group.parent != nullptr) {
    std::string names;
    for (const Command* sub : ShownSubcommands(group))
      names.append(names.empty() ? "" : ", ").append(sub->name);
    err << ": use one of " << names;
  }
  err << "\n";
  if (const std::vector<std::string> names = SuggestCommands(group, word); !names.empty()) {
    err << "\nDid you mean this?\n";
    for (const std::string& name : names) err << "\t" << name << "\n";
    err << "\n";
  }
  err << "Run '" << path << " --help' for usage.\n";
  return kFailureStatus;
}

int ReportFailure(const Command& command, const Error& error, const RunStreams& streams) {
  // A wrong use shows how the command is used before what was wrong.
  if (error.show_help) streams.out << HelpText(command);
  if (error.shown) return kFailureStatus;
  std::ostream& err = streams.err;
  // Messages pass on text from files and from the platform: its control
  // characters are shown, not acted on by the terminal.
  err << "Error: " << VisibleLines(error.message) << "\n";
  if (!command.silence_usage) err << UsageText(command) << "\n";
  return kFailureStatus;
}

int DispatchUnguarded(const Command& root, std::span<const std::string> args, std::string_view version_string,
                      const std::function<void(std::ostream&)>& read_settings, const RunStreams& streams) {
  Selection selection = SelectCommand(root, args);
  if (selection.unknown_word) return ReportUnknownCommand(root, *selection.unknown_word, streams.err);
  const Command& command = *selection.command;

  bool help_requested = false;
  const Flag help_flag = HelpFlag(command, &help_requested);
  auto positional = ParseFlags(AllFlags(command, help_flag), selection.rest);
  if (!positional) return ReportFailure(command, positional.error(), streams);

  // A group of commands given a word that names none of them, such as a
  // shell that completion does not know, is refused rather than helped.
  if (!help_requested && command.run == nullptr && command.parent != nullptr && !positional->empty()) {
    return ReportUnknownCommand(command, positional->front(), streams.err);
  }
  if (help_requested || command.run == nullptr) {
    streams.out << HelpText(command);
    return 0;
  }

  if (command.reads_settings && read_settings) read_settings(streams.out);

  CommandRun run(command, std::move(*positional), version_string, streams);
  if (auto result = command.run(run); !result) return ReportFailure(command, result.error(), streams);
  return run.ExitStatus();
}

}  // namespace

int Dispatch(const Command& root, std::span<const std::string> args, std::string_view version_string,
             const std::function<void(std::ostream&)>& read_settings, const RunStreams& streams) {
  // Whatever a command throws is reported like any other failure.
  try {
    return DispatchUnguarded(root, args, version_string, read_settings, streams);
  } catch (...) {
    return ReportException(std::current_exception(), streams.err);
  }
}

int ReportException(const std::exception_ptr& failure, std::ostream& err) {
  // An exception's text was written for whoever wrote the code, and may
  // carry anything that passed through it: the user gets a fixed line.
  err << "Error: " << UnexpectedFailureText(failure) << "\n";
  return kFailureStatus;
}

}  // namespace loom
