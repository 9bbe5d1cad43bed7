// The root of loom's command tree, with the global flags, and the groups
// of commands under it; each group's rows are in a file of their own
// (command_rows.h).

#include "cmd/command_table.h"

#include <utility>

#include "cmd/command_rows.h"
#include "cmd/init_config.h"

namespace loom {
namespace {

Command BuildRoot(Invocation& invocation) {
  Command root{
      .name = "loom",
      .use = "loom",
      .short_text = "A developer tool for PayLoom",
      .long_text = "loom allows communication with the PayLoom API via CLI",
      .manual =
          [=] {
            return ManualSections{
                .exit_statuses =
                    {Status("0", "the command succeeded"),
                     Status("1",
                            "diff: a document differs from the project; clean --check: a document is "
                            "not in canonical form"),
                     Status("255",
                            "the command failed, or its flags or arguments are wrong: the error is on "
                            "standard error")},
                .environment = WithNoColor(OnlineEnvironment()),
                .files = {SettingsFileEntry()},
                .examples = {{"loom validate -d configs -R", "check every .json file below configs/"},
                             {"loom apply -d configs", "validate, then apply every document to the project"},
                             {"loom list --output json", "list the stored configurations as a JSON array"}}};
          },
      .silence_usage = false,
      .global_flags = GlobalFlags(invocation.context.global)};
  root.subcommands = OnlineCommands(invocation);
  for (Command& command : OfflineCommands(invocation)) root.subcommands.push_back(std::move(command));
  for (Command& command : HelpAndCompletionCommands()) root.subcommands.push_back(std::move(command));
  return root;
}

}  // namespace

std::unique_ptr<Command> LoomCommandTree(Invocation& invocation) {
  // Linked where it lives, since the parent links point into it.
  auto root = std::make_unique<Command>(BuildRoot(invocation));
  LinkCommandTree(*root);
  return root;
}

std::function<void(std::ostream&)> SettingsReader(Invocation& invocation) {
  return [&invocation](std::ostream& out) {
    invocation.context.settings = initConfig(invocation.context.global.cfgFile, out);
  };
}

}  // namespace loom
