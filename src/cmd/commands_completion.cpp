// The rows of help, of completion with a command for each shell, and of the
// request that the completion scripts call back.

#include <string>
#include <vector>

#include "cli/completion.h"
#include "cli/help_command.h"
#include "cmd/command_rows.h"

namespace loom {
namespace {

// The members are named in the order Command declares them, as designated initializers require; a
// member left out keeps its default.
Command HelpCommand() {
  return {.name = "help",
          .use = "help [command]",
          .short_text = "Help about any command",
          .long_text =
              "Shows the help of any command.\n"
              "Type loom help followed by the command's name, for example: loom help apply",
          .manual =
              [=] {
                // The sections are built only when the manual is asked for, not each time the
                // command tree is.
                return ManualSections{
                    .exit_statuses = SuccessOrError("the help was printed", "no command has the name given"),
                    .examples = {{"loom help apply", "show the help of apply"}}};
              },
          .run = RunHelp};
}

// Makes the command of one shell: the name is both what the user types and part of every text, so
// "fish" gives the example "loom completion fish". The manual's closure copies the pointer and not
// the characters, so the name must outlive the command, as the string literals passed below do.
Command ShellCommand(const char* shell, const char* load_instructions, RunFunction run) {
  return {
      .name = shell,
      .use = shell,
      .short_text = std::string("Generate the completion script for ") + shell,
      .long_text = std::string("Generate the completion script for ") + shell + ".\n\n" + load_instructions,
      .manual =
          [=] {
            // Each concatenation starts from a std::string because two plain C strings cannot be
            // joined with +.
            return ManualSections{.exit_statuses = SuccessOrError("the script was printed",
                                                                  "standard output cannot be written"),
                                  .examples = {{std::string("loom completion ") + shell,
                                                "print the script for " + std::string(shell)}}};
          },
      .run = run,
      .reads_settings = false};
}

// What the completion scripts call back while completing; no help, script
// or manual page shows it.
Command CompletionRequestCommand() {
  // The scripts call this command by its name, so a new name here must be matched in the scripts.
  // It does not read the settings, so the dispatcher has no need to run the settings reader, which
  // also prints the file it uses, before the candidates are printed.
  return {.name = "__complete",
          .use = "__complete",
          .short_text = "Print the completion candidates of a command line",
          .run =
              [](CommandRun& run) {
                // Comes before the request so that the limit is already in force for all of its
                // work.
                LimitCompletionRequestTime();
                return RunCompletionRequest(run);
              },
          .reads_settings = false,
          .hidden = true};
}

// Has no run operation of its own: each shell's subcommand carries the one that prints its script.
// Another shell needs one more ShellCommand entry here, with its loading instructions and its run
// function.
Command CompletionCommand() {
  return {
      .name = "completion",
      .use = "completion",
      .short_text = "Generate the completion script for a shell",
      .long_text =
          "Generate the completion script of loom for the shell you name.\n"
          "The help of each shell's command tells how to load the script.",
      .manual =
          [=] {
            // Success here means that the help was printed, since a script comes only from naming
            // a shell, as both examples do.
            return ManualSections{
                .exit_statuses = SuccessOrError("the help was printed", "standard output cannot be written"),
                .examples = {{"loom completion bash > ~/.loom-completion.bash", "save the script for bash"},
                             {"mkdir -p ~/.config/fish/completions && loom completion fish > "
                              "~/.config/fish/completions/loom.fish",
                              "install it for fish"}}};
          },
      .subcommands = {
          ShellCommand("bash",
                       "To load completions in the current shell:\n\n"
                       "\tsource <(loom completion bash)\n\n"
                       "To load them in every new shell, save the script and source it from ~/.bashrc:\n\n"
                       "\tloom completion bash > ~/.loom-completion.bash\n"
                       "\techo 'source ~/.loom-completion.bash' >> ~/.bashrc\n",
                       RunCompletionBash),
          ShellCommand("fish",
                       "To load completions in the current shell:\n\n"
                       "\tloom completion fish | source\n\n"
                       "To load them in every new shell:\n\n"
                       "\tmkdir -p ~/.config/fish/completions\n"
                       "\tloom completion fish > ~/.config/fish/completions/loom.fish\n",
                       RunCompletionFish),
          ShellCommand("powershell",
                       "To load completions in the current shell:\n\n"
                       "\tloom completion powershell | Out-String | Invoke-Expression\n\n"
                       "To load them in every new shell, add the output of the command above to your "
                       "PowerShell profile.\n",
                       RunCompletionPowerShell),
          ShellCommand(
              "zsh",
              "Completion must be enabled in zsh first (autoload -U compinit; compinit).\n\n"
              "To load completions in the current shell:\n\n"
              "\tsource <(loom completion zsh)\n\n"
              "To load them in every new shell, save the script as _loom in a directory of $fpath:\n\n"
              "\tloom completion zsh > \"${fpath[1]}/_loom\"\n",
              RunCompletionZsh),
      }};
}

}  // namespace

// The root appends these after the online and offline commands, in the order given here. It links
// the tree only after moving them into place, so nothing here may rely on a command's address or
// its parent.
std::vector<Command> HelpAndCompletionCommands() {
  return {HelpCommand(), CompletionCommand(), CompletionRequestCommand()};
}

}  // namespace loom
