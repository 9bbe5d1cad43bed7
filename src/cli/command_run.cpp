#include "cli/command_run.h"

#include "cli/help.h"
#include "cli/output.h"

namespace loom {

CommandRun::CommandRun(const Command& command, std::vector<std::string> positional,
                       std::string_view version_string)
    : args(std::move(positional)), command_(command), version_string_(version_string) {}

std::ostream& CommandRun::Out() const { return console::Stderr(); }

std::ostream& CommandRun::Stdout() const { return console::Stdout(); }

void CommandRun::PrintHelp() const { console::Stdout() << HelpText(command_); }

void CommandRun::Flush() const { console::Flush(); }

}  // namespace loom
