#include "cli/help_command.h"

#include "cli/help.h"
#include "util/quote.h"

namespace loom {

Expected<void> RunHelp(CommandRun& run) {
  const Command& root = RootOf(run.GetCommand());
  const Command* target = &root;
  for (size_t i = 0; i < run.args.size(); ++i) {
    const Command* sub = FindSubcommand(*target, run.args[i]);
    if (sub == nullptr) {
      // Words after a known command are that command's arguments; only a
      // first word that names no command is an unknown topic.
      if (i > 0) break;
      run.Out() << "Unknown help topic " << BackquoteList(run.args) << "\n" << UsageText(root);
      return Ok();
    }
    target = sub;
  }
  run.Stdout() << HelpText(*target);
  return Ok();
}

}  // namespace loom
