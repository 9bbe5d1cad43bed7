#include "cmd/command_table.h"

#include "cli/completion.h"
#include "cli/help_command.h"
#include "cmd/commands.h"
#include "cmd/init_config.h"

namespace loom {
namespace {

// Flags that several commands declare alike, each into its own options.
std::vector<Flag> SelectionFlags(FileSelection& selection) {
  return {BoundFlag("file", 'f', &selection.files, "config-file.json file location"),
          BoundFlag("dir", 'd', &selection.dir, "directory location for config files"),
          BoundFlag("recursive", 'R', &selection.recursive, "process sub directories (when using -d)")};
}
Flag ConfigVersionFlag(std::string& target) {
  return BoundFlag("version", 'v', &target, "specify a config version");
}
Flag PrettyFlag(bool& target) {
  return BoundFlag("pretty", 'p', &target, "enables json pretty printing of output");
}
Flag JobsFlag(int& target, const char* help) {
  return BoundFlag("jobs", 0, IntTarget{&target, 1, kMaxJobs}, help);
}
Flag ListingOutputFlag(std::string& target) {
  return BoundFlag("output", 0, &target, "listing format: table, or json on standard output");
}

// The flags of `first`, then those of `rest`.
std::vector<Flag> Joined(std::vector<Flag> first, std::initializer_list<Flag> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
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

std::vector<Command> LoomCommands(Invocation& invocation) {
  const RunContext& context = invocation.context;
  return {
      {.name = "apply",
       .use = "apply -f <file>",
       .short_text = "Apply a configuration file",
       .long_text = "Apply a file or directory of configuration files to your project.",
       .flags =
           Joined(SelectionFlags(invocation.apply.selection),
                  {BoundFlag("dry-run", 0, &invocation.apply.dryRun,
                             "validate, then report what would be created, updated or left unchanged, "
                             "applying nothing"),
                   JobsFlag(invocation.apply.jobs,
                            "number of files read and validated at once (default: the number of cores)")}),
       .run = [&](CommandRun& run) { return RunApply(run, context, invocation.apply); }},
      {.name = "backup",
       .use = "backup <kind>",
       .short_text = "Backup current project configurations",
       .long_text = "Backup all your stored payloom configuration files",
       .run = [&](CommandRun& run) { return RunBackup(run, context); }},
      {.name = "clean",
       .use = "clean",
       .short_text = "Removes unknown fields and adds required ones as per the version specified",
       .long_text = kCleanLong,
       .flags = Joined(
           SelectionFlags(invocation.clean.selection),
           {ConfigVersionFlag(invocation.clean.configVersion), PrettyFlag(invocation.clean.prettyPrint),
            BoundFlag("overwrite", 'o', &invocation.clean.overWrite,
                      "overwrites the config and backs up the original"),
            BoundFlag("check", 0, &invocation.clean.cleanCheck,
                      "lists the configs that are not clean and exits 1 when any, writing nothing"),
            BoundFlag("diff", 0, &invocation.clean.cleanDiff,
                      "prints what cleaning would change as a unified diff, writing nothing")}),
       .run = [&](CommandRun& run) { return RunClean(run, invocation.clean); }},
      {.name = "delete",
       .use = "delete <kind> <id>",
       .short_text = "Delete a specific configuration",
       .long_text = "Delete a configuration based on its configuration kind and ID",
       .run = [&](CommandRun& run) { return RunDelete(run, context); }},
      {.name = "diff",
       .use = "diff -f <file>",
       .short_text = "Show how configuration files differ from the project",
       .long_text = kDiffLong,
       .flags =
           Joined(SelectionFlags(invocation.diff.selection),
                  {JobsFlag(invocation.diff.jobs,
                            "number of files read and validated at once (default: the number of cores)")}),
       .run = [&](CommandRun& run) { return RunDiff(run, context, invocation.diff); }},
      {.name = "disable",
       .use = "disable <kind> <id>",
       .short_text = "Disables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as disabled",
       .run = [&](CommandRun& run) { return RunDisableConfig(run, context, true); }},
      {.name = "enable",
       .use = "enable <kind> <id>",
       .short_text = "Enables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as enabled",
       .run = [&](CommandRun& run) { return RunDisableConfig(run, context, false); }},
      {.name = "generate",
       .use = "generate",
       .short_text = "Generates a basic configuration template",
       .long_text =
           "Generates a basic configuration from a list of pre-made templates. These will need to be "
           "edited before applying them.",
       .flags = {ConfigVersionFlag(invocation.generate.configVersion),
                 PrettyFlag(invocation.generate.prettyPrint),
                 BoundFlag("list", 'l', &invocation.generate.listTemplates,
                           "lists the available configs to generate"),
                 BoundFlag("config", 'c', &invocation.generate.configTemplate,
                           "selected config template to generate")},
       .run = [&](CommandRun& run) { return RunGenerate(run, invocation.generate); }},
      {.name = "get",
       .use = "get <kind> <id>",
       .short_text = "Get a configuration",
       .long_text = "Retrieve a specific payloom configuration JSON file",
       .run = [&](CommandRun& run) { return RunGet(run, context); }},
      {.name = "health",
       .use = "health",
       .short_text = "Check your project and access token details are correct",
       .long_text = "Connect to the PayLoom API, and verify your credentials",
       .run = [&](CommandRun& run) { return RunHealth(run, context); }},
      {.name = "list",
       .use = "list <kind>",
       .short_text = "List stored configurations",
       .long_text = "List all your stored payloom configuration files",
       .flags = {ListingOutputFlag(invocation.list.outputFormat)},
       .run = [&](CommandRun& run) { return RunList(run, context, invocation.list); }},
      {.name = "match",
       .use = "match chargeId <kind>",
       .short_text = "match stored configurations against a charge",
       .long_text = "Match all your stored payloom configuration files against a charge",
       .flags = {ListingOutputFlag(invocation.match.outputFormat)},
       .run = [&](CommandRun& run) { return RunMatch(run, context, invocation.match); }},
      {.name = "self-update",
       .use = "self-update",
       .short_text = "update the loom tool",
       .long_text = "update the loom binary to the latest version",
       .flags = {BoundFlag("version", 'v', &invocation.self_update.remoteVersion,
                           "version of loom to install")},
       .run = [&](CommandRun& run) { return RunSelfUpdate(run, invocation.self_update); },
       .silence_usage = false},
      {.name = "validate",
       .use = "validate",
       .short_text = "Returns a list of value or structural errors with configs",
       .long_text = "Checks config for invalid values and structures, including serialized nested values and "
                    "returns the errors",
       .flags =
           Joined(SelectionFlags(invocation.validate.selection),
                  {ConfigVersionFlag(invocation.validate.configVersion),
                   BoundFlag("output", 0, &invocation.validate.outputFormat,
                             "report format: text, or json, junit, github or sarif on standard output"),
                   BoundFlag("fail-invalid", 0, &invocation.validate.failInvalid,
                             "fails when any config is invalid"),
                   JobsFlag(invocation.validate.jobs,
                            "number of files read and validated at once (default: the number of cores)")}),
       .run = [&](CommandRun& run) { return RunValidate(run, invocation.validate); }},
      {.name = "verify",
       .use = "verify <kind> <id>",
       .short_text = "Verify a configuration",
       .run = [&](CommandRun& run) { return RunVerify(run, context); }},
      {.name = "version",
       .use = "version",
       .short_text = "Display the current version of this tool",
       .flags = {BoundFlag("show-date", 'd', &invocation.version.versionShowDate, "show the build date"),
                 BoundFlag("show-commit", 'c', &invocation.version.versionShowCommit,
                           "show the commit hash")},
       .run = [&](CommandRun& run) { return RunVersion(run, invocation.version); }},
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

Command BuildRoot(Invocation& invocation) {
  GlobalOptions& global = invocation.context.global;
  Command root{
      .name = "loom",
      .use = "loom",
      .short_text = "A developer tool for PayLoom",
      .long_text = "loom allows communication with the PayLoom API via CLI",
      .silence_usage = false,
      .global_flags = {
          BoundFlag("config-file", 0, &global.cfgFile, "configuration file (default is $HOME/.loom.yaml)"),
          BoundFlag("project-id", 0, &global.ArgProjectID, "project ID"),
          BoundFlag("access-token", 0, &global.ArgAccessToken, "Access Token"),
          BoundFlag("api-host", 0, &global.ArgAPIHost, "API Host"),
          BoundFlag("request-timeout", 0, &global.ArgRequestTimeout,
                    "deadline of each API call, such as 30s, 1m30s or 500ms; 0 for none (default 30s)"),
      }};
  root.subcommands = LoomCommands(invocation);
  root.subcommands.push_back(HelpCommand());
  root.subcommands.push_back(CompletionCommand());
  return root;
}

}  // namespace

std::unique_ptr<Command> LoomCommandTree(Invocation& invocation) {
  // Linked where it lives, since the parent links point into it.
  auto root = std::make_unique<Command>(BuildRoot(invocation));
  LinkCommandTree(*root);
  return root;
}

std::function<void()> SettingsReader(Invocation& invocation) {
  return [&invocation] { invocation.context.settings = initConfig(invocation.context.global.cfgFile); };
}

const Command& RootCommand() {
  static Invocation unused;
  static const std::unique_ptr<Command> root = LoomCommandTree(unused);
  return *root;
}

}  // namespace loom
