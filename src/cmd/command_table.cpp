#include "cmd/command_table.h"

#include "cli/completion.h"
#include "cli/help_command.h"
#include "cmd/commands.h"
#include "cmd/flags.h"

namespace loom {
namespace {

// Flags shared by several commands (and so by one variable).
Flag FileFlag() { return {"file", 'f', &flags::files, "", "config-file.json file location"}; }
Flag DirFlag() { return {"dir", 'd', &flags::dir, "", "directory location for config files"}; }
Flag RecursiveFlag() {
  return {"recursive", 'R', &flags::recursive, "false", "process sub directories (when using -d)"};
}
Flag ConfigVersionFlag() { return {"version", 'v', &flags::configVersion, "v1", "specify a config version"}; }
Flag PrettyFlag() {
  return {"pretty", 'p', &flags::prettyPrint, "true", "enables json pretty printing of output"};
}

constexpr const char* kCleanLong =
    "Removes unknown fields, adds in required ones as per the version specified.\n"
    "If overwriting the original, a backup is made first and saved to the same directory.\n"
    "Output should be checked for missing data, and run through the `validate` command before applying.\n"
    "The backup file is named the same, but with the timestamp and .bak as the file extension "
    "[config.json.1583259419.bak]";

constexpr const char* kDiffLong =
    "Validates a file or directory of configuration files, then prints a unified diff from the "
    "configuration stored under each document's kind and name to the document, as applying it would "
    "change it. Both sides are compared in their clean form. Credential fields that their library "
    "declares secure are never printed: they show as (secret: unchanged) or (secret: changed).\n"
    "Exits with status 0 when nothing differs, 1 when something differs, and 255 on an error.";

std::vector<Command> LoomCommands() {
  return {
      {.name = "apply",
       .use = "apply -f <file>",
       .short_text = "Apply a configuration file",
       .long_text = "Apply a file or directory of configuration files to your project.",
       .flags =
           {FileFlag(),
            DirFlag(),
            RecursiveFlag(),
            {"dry-run", 0, &flags::dryRun, "false",
             "validate, then report what would be created, updated or left unchanged, applying nothing"}},
       .run = RunApply},
      {.name = "backup",
       .use = "backup <kind>",
       .short_text = "Backup current project configurations",
       .long_text = "Backup all your stored payloom configuration files",
       .run = RunBackup},
      {.name = "clean",
       .use = "clean",
       .short_text = "Removes unknown fields and adds required ones as per the version specified",
       .long_text = kCleanLong,
       .flags = {FileFlag(),
                 DirFlag(),
                 RecursiveFlag(),
                 ConfigVersionFlag(),
                 PrettyFlag(),
                 {"overwrite", 'o', &flags::overWrite, "false",
                  "overwrites the config and backs up the original"},
                 {"check", 0, &flags::cleanCheck, "false",
                  "lists the configs that are not clean and exits 1 when any, writing nothing"},
                 {"diff", 0, &flags::cleanDiff, "false",
                  "prints what cleaning would change as a unified diff, writing nothing"}},
       .run = RunClean},
      {.name = "delete",
       .use = "delete <kind> <id>",
       .short_text = "Delete a specific configuration",
       .long_text = "Delete a configuration based on its configuration kind and ID",
       .run = RunDelete},
      {.name = "diff",
       .use = "diff -f <file>",
       .short_text = "Show how configuration files differ from the project",
       .long_text = kDiffLong,
       .flags = {FileFlag(), DirFlag(), RecursiveFlag()},
       .run = RunDiff},
      {.name = "disable",
       .use = "disable <kind> <id>",
       .short_text = "Disables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as disabled",
       .run = RunDisable},
      {.name = "enable",
       .use = "enable <kind> <id>",
       .short_text = "Enables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as enabled",
       .run = RunEnable},
      {.name = "generate",
       .use = "generate",
       .short_text = "Generates a basic configuration template",
       .long_text =
           "Generates a basic configuration from a list of pre-made templates. These will need to be "
           "edited before applying them.",
       .flags = {ConfigVersionFlag(),
                 PrettyFlag(),
                 {"list", 'l', &flags::listTemplates, "false", "lists the available configs to generate"},
                 {"config", 'c', &flags::configTemplate, "", "selected config template to generate"}},
       .run = RunGenerate},
      {.name = "get",
       .use = "get <kind> <id>",
       .short_text = "Get a configuration",
       .long_text = "Retrieve a specific payloom configuration JSON file",
       .run = RunGet},
      {.name = "health",
       .use = "health",
       .short_text = "Check your project and access token details are correct",
       .long_text = "Connect to the PayLoom API, and verify your credentials",
       .run = RunHealth},
      {.name = "list",
       .use = "list <kind>",
       .short_text = "List stored configurations",
       .long_text = "List all your stored payloom configuration files",
       .run = RunList},
      {.name = "match",
       .use = "match chargeId <kind>",
       .short_text = "match stored configurations against a charge",
       .long_text = "Match all your stored payloom configuration files against a charge",
       .run = RunMatch},
      {.name = "self-update",
       .use = "self-update",
       .short_text = "update the loom tool",
       .long_text = "update the loom binary to the latest version",
       .flags = {{"version", 'v', &flags::remoteVersion, "", "version of loom to install"}},
       .run = RunSelfUpdate,
       .silence_usage = false},
      {.name = "validate",
       .use = "validate",
       .short_text = "Returns a list of value or structural errors with configs",
       .long_text = "Checks config for invalid values and structures, including serialized nested values and "
                    "returns the errors",
       .flags = {FileFlag(),
                 DirFlag(),
                 RecursiveFlag(),
                 ConfigVersionFlag(),
                 {"output", 0, &flags::outputFormat, "text",
                  "report format: text, or json, junit, github or sarif on standard output"},
                 {"fail-invalid", 0, &flags::failInvalid, "false", "fails when any config is invalid"},
                 {"jobs", 0, &flags::jobs, "",
                  "number of files read and validated at once (default: the number of cores)"}},
       .run = RunValidate},
      {.name = "verify",
       .use = "verify <kind> <id>",
       .short_text = "Verify a configuration",
       .run = RunVerify},
      {.name = "version",
       .use = "version",
       .short_text = "Display the current version of this tool",
       .flags = {{"show-date", 'd', &flags::versionShowDate, "false", "show the build date"},
                 {"show-commit", 'c', &flags::versionShowCommit, "false", "show the commit hash"}},
       .run = RunVersion},
  };
}

Command HelpCommand() {
  return {.name = "help",
          .use = "help [command]",
          .short_text = "Help about any command",
          .long_text =
              "Shows the help of any command.\n"
              "Type loom help followed by the command's name, for example: loom help apply",
          .run = RunHelp};
}

Command ShellCommand(const char* shell, const char* load_instructions, RunFunction run) {
  return {
      .name = shell,
      .use = shell,
      .short_text = std::string("Generate the completion script for ") + shell,
      .long_text = std::string("Generate the completion script for ") + shell + ".\n\n" + load_instructions,
      .run = run,
      .reads_settings = false};
}

Command CompletionCommand() {
  return {
      .name = "completion",
      .use = "completion",
      .short_text = "Generate the completion script for a shell",
      .long_text =
          "Generate the completion script of loom for the shell you name.\n"
          "The help of each shell's command tells how to load the script.",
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

Command BuildRoot() {
  Command root{
      .name = "loom",
      .use = "loom",
      .short_text = "A developer tool for PayLoom",
      .long_text = "loom allows communication with the PayLoom API via CLI",
      .silence_usage = false,
      .global_flags = {
          {"config-file", 0, &flags::cfgFile, "", "configuration file (default is $HOME/.loom.yaml)"},
          {"project-id", 0, &flags::ArgProjectID, "", "project ID"},
          {"access-token", 0, &flags::ArgAccessToken, "", "Access Token"},
          {"api-host", 0, &flags::ArgAPIHost, "", "API Host"},
          {"request-timeout", 0, &flags::ArgRequestTimeout, "",
           "deadline of each API call, such as 30s, 1m30s or 500ms; 0 for none (default 30s)"},
      }};
  root.subcommands = LoomCommands();
  root.subcommands.push_back(HelpCommand());
  root.subcommands.push_back(CompletionCommand());
  return root;
}

}  // namespace

const Command& RootCommand() {
  // Linked where it lives, since the parent links point into it.
  static Command root = BuildRoot();
  static const bool linked = (LinkCommandTree(root), true);
  (void)linked;
  return root;
}

}  // namespace loom
