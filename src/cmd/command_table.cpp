#include "cmd/command_table.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "cli/completion.h"
#include "cli/help_command.h"
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/init_config.h"
#include "configuration/object/kind_registry.h"
#include "configuration/object/project_kind.h"
#include "configuration/schema/field_docs.h"
#include "configuration/templates/templates.h"
#include "report/report_format.h"
#include "settings/settings_format.h"

namespace loom {
namespace {

// Flags that several commands declare alike, each into its own options.
std::vector<Flag> SelectionFlags(FileSelection& selection) {
  return {
      Completing(BoundFlag("file", 'f', &selection.files, "config-file.json file location"), Files(".json")),
      Completing(BoundFlag("dir", 'd', &selection.dir, "directory location for config files"), Directories()),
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
  return Completing(BoundFlag("output", 0, &target, "listing format: table, or json on standard output"),
                    Words({"table", "json"}));
}

// The closing sections of the manual pages: what each status means, the
// variables and files read, and command lines to start from.

PageEntry Status(const char* status, std::string meaning) { return {status, std::move(meaning)}; }

// A command that fails with 255 and succeeds with 0 only.
std::vector<PageEntry> SuccessOrError(std::string success, std::string failure) {
  return {Status("0", std::move(success)), Status("255", std::move(failure))};
}

// The settings file as the settings loader looks for it, named from its list of types.
PageEntry SettingsFileEntry() {
  std::string types;
  for (std::string_view type : kSettingsExtensions) types.append(types.empty() ? "" : ", ").append(type);
  return {
      "./.loom.TYPE, $HOME/.loom.TYPE",
      "the settings file (projectID, accessToken, apiHost, requestTimeout, parallelism): the first found of "
      "TYPE " +
          types + ", in the working directory, then in the home directory; --config-file names another"};
}

// What every command that reads the settings reads of its environment.
std::vector<PageEntry> SettingsEnvironment() {
  return {{"HOME", "the home directory, searched for a settings file after the working directory"}};
}

// What a command that calls the platform reads of its environment.
std::vector<PageEntry> OnlineEnvironment() {
  const char* unless = ", unless the flag is given; not read when --config-file is given";
  return {{"ACCESSTOKEN", std::string("the access token (--access-token)") + unless},
          {"APIHOST", std::string("the API's host:port (--api-host)") + unless +
                          "; the platform's public endpoint on port 9050 when none is set"},
          {"HOME", "the home directory, searched for a settings file after the working directory"},
          {"PARALLELISM",
           std::string("how many calls that only read are in flight at once, 1 to 256 (--parallelism)") +
               unless + "; 16 when none is set"},
          {"PROJECTID", std::string("the project ID (--project-id)") + unless},
          {"REQUESTTIMEOUT",
           std::string("the deadline of each call, such as 30s or 500ms, 0 for none (--request-timeout)") +
               unless + "; 30s when none is set"}};
}

// `environment` with NO_COLOR, for a command that colours its diffs, in order of the names.
std::vector<PageEntry> WithNoColor(std::vector<PageEntry> environment) {
  environment.push_back({"NO_COLOR", "when set (to anything), diffs are not coloured, even on a terminal"});
  std::sort(environment.begin(), environment.end(),
            [](const PageEntry& a, const PageEntry& b) { return a.term < b.term; });
  return environment;
}

// The kinds a project stores, as the kind argument of the online commands
// offers them: every registered kind but the project's own, which those
// commands refuse.
ValueCompletion StoredKinds() {
  return WordsFrom([] {
    std::vector<std::string> kinds;
    for (const auto& [kind, versions] : ProcessKindRegistry().kindHandlers) {
      if (!IsProjectKind(kind)) kinds.push_back(kind);
    }
    return kinds;
  });
}

// --prune and its scope and limit, which apply and diff declare alike.
std::vector<Flag> PruneFlags(bool& prune, std::vector<std::string>& kinds, int& limit, const char* help) {
  return {BoundFlag("prune", 0, &prune, help),
          Completing(BoundFlag("prune-kind", 0, &kinds,
                               "with --prune: a kind to prune instead of the documents' kinds (repeatable)"),
                     StoredKinds()),
          BoundFlag("prune-limit", 0, IntTarget{&limit, 0, kMaxPruneLimit},
                    "with --prune: refuse, before anything is applied, to delete more configurations "
                    "than this")};
}

// Every registered kind, as schema takes it.
ValueCompletion DocumentKinds() {
  return WordsFrom([] {
    std::vector<std::string> kinds;
    for (const auto& [kind, versions] : ProcessKindRegistry().kindHandlers) kinds.push_back(kind);
    return kinds;
  });
}

// The connector library ids, in catalogue order.
ValueCompletion LibraryIds() {
  return WordsFrom([] {
    std::vector<std::string> ids;
    for (const LibraryModel& library : ModelOf().libraries) ids.push_back(library.id);
    return ids;
  });
}

// The kinds, then the field paths under the kind being typed.
ValueCompletion ExplainPathCompletion() {
  return Requested([](const std::vector<std::string>&, std::string_view current) {
    return ExplainPaths(ModelOf(), current);
  });
}

ValueCompletion ReportFormats() {
  return Words(std::vector<std::string>(std::begin(kReportFormatNames), std::end(kReportFormatNames)));
}

ValueCompletion TemplateNames() {
  return WordsFrom([] {
    std::vector<std::string> names;
    for (const TemplateRow& row : TemplateRows()) names.emplace_back(row.Template);
    return names;
  });
}

// The IDs stored under the kind typed before, asked from the project with
// this invocation's global flags and settings, read without a word.
ValueCompletion StoredIds(Invocation& invocation) {
  return Requested(
      [&invocation](const std::vector<std::string>& before, std::string_view) -> std::vector<std::string> {
        if (before.empty()) return {};
        RunContext& context = invocation.context;
        context.settings = ReadSettingsQuietly(context.global.cfgFile);
        return StoredIdCandidates(context, before[0], OpenConfigService);
      });
}

// The flags of `first`, then those of `rest`.
std::vector<Flag> Joined(std::vector<Flag> first, std::initializer_list<Flag> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}
std::vector<Flag> Joined(std::vector<Flag> first, const std::vector<Flag>& rest) {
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
  const ValueCompletion stored_ids = StoredIds(invocation);
  return {
      {.name = "apply",
       .use = "apply -f <file>",
       .short_text = "Apply a configuration file",
       .long_text = "Apply a file or directory of configuration files to your project.",
       .flags = Joined(
           Joined(SelectionFlags(invocation.apply.selection),
                  {BoundFlag("dry-run", 0, &invocation.apply.dryRun,
                             "validate, then report what would be created, updated or left unchanged, "
                             "applying nothing"),
                   JobsFlag(invocation.apply.jobs,
                            "number of files read and validated at once (default: the number of cores)")}),
           PruneFlags(invocation.apply.prune, invocation.apply.pruneKinds, invocation.apply.pruneLimit,
                      "once every document is applied, delete the stored configurations of the documents' "
                      "kinds that no document names")),
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("every document was valid and was applied in turn, then with "
                                    "--prune every configuration of the prune set deleted (with "
                                    "--dry-run: compared, applying and deleting nothing)",
                                    "a document is invalid (then nothing is sent), a file cannot be "
                                    "read, the prune set is larger than --prune-limit (then nothing is "
                                    "sent), or a call to the platform failed (the documents sent and "
                                    "configurations deleted before it stay so)"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom apply -d configs -R",
                               "validate every .json file below configs/, then apply them"},
                              {"loom apply --dry-run -f a.json,b.json",
                               "report what applying would create, update or leave unchanged"},
                              {"loom apply --prune -d configs -R",
                               "apply the folder, then delete the stored configurations of its documents' "
                               "kinds that no document names"},
                              {"loom apply --prune --prune-kind Connector --dry-run -d configs",
                               "report which stored connectors the folder does not name, deleting nothing"},
                              {"git show main:a.json | loom apply -f -",
                               "apply the document read from standard input"}}};
           },
       .run = [&](CommandRun& run) { return RunApply(run, context, invocation.apply); }},
      {.name = "backup",
       .use = "backup <kind>",
       .short_text = "Backup current project configurations",
       .long_text = "Backup all your stored payloom configuration files",
       .flags = {BoundFlag("references", 0, &invocation.backup.references,
                           "write connectors' secure values as ${env:LOOM_SECRET_...} references and print "
                           "the variables a restore needs")},
       .args = {StoredKinds()},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses = SuccessOrError(
                     "every stored configuration was saved and the folder took its final name",
                     "a call to the platform or a write failed: only the partial folder is left"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry(),
                           {"loom-TIME[-KIND]/",
                            "the backup, a private folder in the working directory, one folder per "
                            "kind of one file per configuration"},
                           {"loom-TIME[-KIND].partial-XXXXXX/",
                            "the backup while it is written, renamed once every document is on disk"}},
                 .examples = {{"loom backup", "save every stored configuration"},
                              {"loom backup Connector", "save the connectors only"},
                              {"loom backup --references Connector",
                               "save the connectors without their secrets, safe to commit"}}};
           },
       .run = [&](CommandRun& run) { return RunBackup(run, context, invocation.backup); }},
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
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     {Status("0", "the documents were cleaned (with --check: all are in canonical form)"),
                      Status("1", "with --check: a document is not in canonical form"),
                      Status("255", "a file cannot be read, cleaned or rewritten, or the flags conflict")},
                 .environment = WithNoColor(SettingsEnvironment()),
                 .files = {SettingsFileEntry(),
                           {"FILE.TIME.bak",
                            "with --overwrite: the document as it was, saved next to it with the "
                            "Unix time before it is rewritten (FILE.TIME.N.bak when that name is taken)"}},
                 .examples = {
                     {"loom clean -f a.json -o", "rewrite a.json in canonical form, after a backup"},
                     {"loom clean -d configs -R --check --diff",
                      "show what cleaning would change, failing when anything would"},
                     {"loom clean -f - < a.json", "print the document read from standard input cleaned"}}};
           },
       .run = [&](CommandRun& run) { return RunClean(run, invocation.clean); }},
      {.name = "delete",
       .use = "delete <kind> <id>",
       .short_text = "Delete a specific configuration",
       .long_text = "Delete a configuration based on its configuration kind and ID",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configuration was deleted",
                                    "an argument is missing, or the platform refused or failed the call"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom delete Connector my-conn", "delete the connector my-conn"}}};
           },
       .run = [&](CommandRun& run) { return RunDelete(run, context); }},
      {.name = "diff",
       .use = "diff -f <file>",
       .short_text = "Show how configuration files differ from the project",
       .long_text = kDiffLong,
       .flags = Joined(
           Joined(SelectionFlags(invocation.diff.selection),
                  {JobsFlag(invocation.diff.jobs,
                            "number of files read and validated at once (default: the number of cores)")}),
           PruneFlags(invocation.diff.prune, invocation.diff.pruneKinds, invocation.diff.pruneLimit,
                      "also show the stored configurations of the documents' kinds that no document "
                      "names, which apply --prune would delete")),
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses = {Status("0", "every document means what the project stores"),
                                   Status("1",
                                          "a document differs from what is stored, or is not stored; with "
                                          "--prune, also when a stored configuration would be deleted"),
                                   Status("255",
                                          "a document is invalid, a file cannot be read, or a call failed")},
                 .environment = WithNoColor(OnlineEnvironment()),
                 .files = {SettingsFileEntry()},
                 .examples = {
                     {"loom diff -d configs > changes.diff",
                      "save how the documents would change the project"},
                     {"loom diff -f a.json > /dev/null; echo $?",
                      "print 0 when applying a.json would change nothing, 1 when it would"},
                     {"git show main:a.json | loom diff -f -", "compare a document read from standard input"},
                     {"loom diff --prune -d configs -R",
                      "also show what apply --prune would delete from the project"}}};
           },
       .run = [&](CommandRun& run) { return RunDiff(run, context, invocation.diff); }},
      {.name = "disable",
       .use = "disable <kind> <id>",
       .short_text = "Disables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as disabled",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configuration is stored switched off",
                                    "an argument is missing or names a project, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom disable Connector my-conn", "switch the connector my-conn off"}}};
           },
       .run = [&](CommandRun& run) { return RunDisableConfig(run, context, true); }},
      {.name = "enable",
       .use = "enable <kind> <id>",
       .short_text = "Enables a config",
       .long_text = "Retrieve a specific PayLoom configuration JSON file and marks it as enabled",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configuration is stored switched on",
                                    "an argument is missing or names a project, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom enable Connector my-conn", "switch the connector my-conn on"}}};
           },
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
                 Completing(BoundFlag("config", 'c', &invocation.generate.configTemplate,
                                      "selected config template to generate"),
                            TemplateNames())},
       .manual =
           [=] {
             return ManualSections{.exit_statuses = SuccessOrError("the list or the template was printed",
                                                                   "no template or an unknown one was named"),
                                   .environment = SettingsEnvironment(),
                                   .files = {SettingsFileEntry()},
                                   .examples = {{"loom generate -l", "list the templates"},
                                                {"loom generate -c con_stripe 2> stripe.json",
                                                 "save a starter Stripe connector"}}};
           },
       .run = [&](CommandRun& run) { return RunGenerate(run, invocation.generate); }},
      {.name = "get",
       .use = "get <kind> <id>",
       .short_text = "Get a configuration",
       .long_text = "Retrieve a specific payloom configuration JSON file",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configuration was printed",
                                    "an argument is missing or names a project, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom get Connector my-conn", "print the stored connector my-conn"},
                              {"loom get Connector my-conn 2> my-conn.json",
                               "save it to a file, byte for byte (the document goes to standard error)"}}};
           },
       .run = [&](CommandRun& run) { return RunGet(run, context); }},
      {.name = "health",
       .use = "health",
       .short_text = "Check your project and access token details are correct",
       .long_text = "Connect to the PayLoom API, and verify your credentials",
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses = SuccessOrError(
                     "the endpoint answered and accepted the credentials",
                     "the credentials are missing or refused, or the endpoint cannot be reached"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom health", "check the settings found"},
                              {"loom health --api-host 127.0.0.1:9050", "check against a local emulator"}}};
           },
       .run = [&](CommandRun& run) { return RunHealth(run, context); }},
      {.name = "list",
       .use = "list <kind>",
       .short_text = "List stored configurations",
       .long_text = "List all your stored payloom configuration files",
       .flags = {ListingOutputFlag(invocation.list.outputFormat)},
       .args = {StoredKinds()},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configurations were listed",
                                    "the kind is Project, --output names no format, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom list", "list every stored configuration"},
                              {"loom list Connector", "list the connectors"},
                              {"loom list --output json", "list them as a JSON array, for scripts"}}};
           },
       .run = [&](CommandRun& run) { return RunList(run, context, invocation.list); }},
      {.name = "match",
       .use = "match chargeId <kind>",
       .short_text = "match stored configurations against a charge",
       .long_text = "Match all your stored payloom configuration files against a charge",
       .flags = {ListingOutputFlag(invocation.match.outputFormat)},
       .args = {{}, StoredKinds()},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses = SuccessOrError("the matching configurations were listed",
                                                 "--output names no format, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {
                     {"loom match ch_123", "list the configurations that apply to charge ch_123"},
                     {"loom match ch_123 Connector --output json", "list its connectors as a JSON array"}}};
           },
       .run = [&](CommandRun& run) { return RunMatch(run, context, invocation.match); }},
      {.name = "self-update",
       .use = "self-update",
       .short_text = "update the loom tool",
       .long_text = "update the loom binary to the latest version",
       .flags = {BoundFlag("version", 'v', &invocation.self_update.remoteVersion,
                           "version of loom to install")},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the newer release was installed, or none was newer",
                                    "the release cannot be fetched or checked, or the executable cannot be "
                                    "replaced (one that a package owns is refused)"),
                 .environment = SettingsEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom self-update", "install the latest release"},
                              {"loom self-update -v 0.4.0", "install release 0.4.0"}}};
           },
       .run = [&](CommandRun& run) { return RunSelfUpdate(run, invocation.self_update); },
       .silence_usage = false},
      {.name = "validate",
       .use = "validate",
       .short_text = "Returns a list of value or structural errors with configs",
       .long_text = "Checks config for invalid values and structures, including serialized nested values and "
                    "returns the errors",
       .flags = Joined(
           SelectionFlags(invocation.validate.selection),
           {ConfigVersionFlag(invocation.validate.configVersion),
            Completing(BoundFlag("output", 0, &invocation.validate.outputFormat,
                                 "report format: text, or json, junit, github or sarif on standard output"),
                       ReportFormats()),
            BoundFlag("fail-invalid", 0, &invocation.validate.failInvalid,
                      "fails when any config is invalid"),
            JobsFlag(invocation.validate.jobs,
                     "number of files read and validated at once (default: the number of cores)"),
            BoundFlag("resolve", 0, &invocation.validate.resolve,
                      "resolve references to secrets as apply does and validate the values read"),
            BoundFlag("require-references", 0, &invocation.validate.requireReferences,
                      "fail a connector whose secure fields hold literal values rather than references")}),
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     {Status("0",
                             "every file was read and reported on, also when documents are invalid "
                             "(their FAIL lines say so), unless --fail-invalid"),
                      Status("255",
                             "a file cannot be read or its header does not decode, --output names no "
                             "format, or, with --fail-invalid, a document is invalid")},
                 .environment = SettingsEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom validate -d configs -R", "check every .json file below configs/"},
                              {"loom validate -d configs -R --output sarif --fail-invalid > loom.sarif",
                               "a SARIF report for code scanning, failing on an invalid document"},
                              {"git show main:a.json | loom validate -f -",
                               "check a document read from standard input"},
                              {"loom validate -d configs -R --require-references --fail-invalid",
                               "fail when a connector holds a literal secret rather than a reference"}}};
           },
       .run = [&](CommandRun& run) { return RunValidate(run, invocation.validate); }},
      {.name = "verify",
       .use = "verify <kind> <id>",
       .short_text = "Verify a configuration",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             return ManualSections{.exit_statuses = SuccessOrError(
                                       "the platform verified the configuration's connection",
                                       "an argument is missing or names a project, or a call failed"),
                                   .environment = OnlineEnvironment(),
                                   .files = {SettingsFileEntry()},
                                   .examples = {{"loom verify Connector my-conn",
                                                 "ask the platform to verify the connector my-conn"}}};
           },
       .run = [&](CommandRun& run) { return RunVerify(run, context); }},
      {.name = "version",
       .use = "version",
       .short_text = "Display the current version of this tool",
       .flags = {BoundFlag("show-date", 'd', &invocation.version.versionShowDate, "show the build date"),
                 BoundFlag("show-commit", 'c', &invocation.version.versionShowCommit,
                           "show the commit hash")},
       .manual =
           [=] {
             return ManualSections{.exit_statuses = SuccessOrError("the version was printed",
                                                                   "standard output cannot be written"),
                                   .environment = SettingsEnvironment(),
                                   .files = {SettingsFileEntry()},
                                   .examples = {{"loom version", "print the version"},
                                                {"loom version -d -c", "with the build date and commit"}}};
           },
       .run = [&](CommandRun& run) { return RunVersion(run, invocation.version); }},
      // The documents' schema and field documentation, both read from the field tables.
      {.name = "schema",
       .use = "schema <kind>",
       .short_text = "Print the JSON Schema of configuration documents",
       .long_text =
           "Prints a JSON Schema (draft 2020-12) that editors and CI can check configuration documents "
           "against: of every kind, or of the kind given. It is generated from the field and rule tables "
           "that validation uses and never refuses a document that loom validate accepts; loom validate "
           "stays the authority for the rules a schema cannot state.",
       .flags = {Completing(BoundFlag("output-dir", 0, &invocation.schema.outputDir,
                                      "write loom.schema.json and one KIND.schema.json per kind into this "
                                      "folder instead"),
                            Directories())},
       .args = {DocumentKinds()},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses = SuccessOrError("the schema was printed or the files written",
                                                 "the kind is unknown, or a file cannot be written"),
                 .files = {{"DIR/loom.schema.json, DIR/KIND.schema.json",
                            "with --output-dir: the schema of every document, and of each kind"}},
                 .examples = {{"loom schema > loom.schema.json", "save the schema of every document"},
                              {"loom schema Connector", "print the schema of Connector documents"},
                              {"loom schema --output-dir schema && git diff --exit-code schema",
                               "in CI: fail when the committed schema is not current"}}};
           },
       .run = [&](CommandRun& run) { return RunSchema(run, invocation.schema); },
       // No settings: nothing may come before the schema on standard output.
       .reads_settings = false},
      {.name = "explain",
       .use = "explain <kind>[.spec.field...]",
       .short_text = "Describe the fields of a kind",
       .long_text =
           "Lists the fields of a kind's spec with their type, whether they are required, their allowed "
           "values and bounds, and what they hold; with a field path (Connector.spec.library), shows one "
           "field in full. Connector.credentials.LIBRARY, or Connector.spec.configuration --library "
           "LIBRARY, lists the credential fields of a connector library.",
       .flags = {Completing(
                     BoundFlag("library", 0, &invocation.explain.library,
                               "with Connector.spec.configuration: the library whose credentials to list"),
                     LibraryIds()),
                 Completing(BoundFlag("output", 0, &invocation.explain.outputFormat,
                                      "format: text, or json for tools"),
                            Words({"text", "json"}))},
       .args = {ExplainPathCompletion()},
       .manual =
           [=] {
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the description was printed", "the kind, field or library is unknown"),
                 .examples = {
                     {"loom explain ConnectorPool", "list the fields of a connector pool"},
                     {"loom explain ConnectorPool.spec.connectors.weighting", "show one field in full"},
                     {"loom explain Connector.credentials.stripe", "list the credentials of Stripe"},
                     {"loom explain PolicyFraud --output json", "the same facts as JSON"}}};
           },
       .run = [&](CommandRun& run) { return RunExplain(run, invocation.explain); },
       .reads_settings = false},
  };
}

Command HelpCommand() {
  return {.name = "help",
          .use = "help [command]",
          .short_text = "Help about any command",
          .long_text =
              "Shows the help of any command.\n"
              "Type loom help followed by the command's name, for example: loom help apply",
          .manual =
              [=] {
                return ManualSections{
                    .exit_statuses = SuccessOrError("the help was printed", "no command has the name given"),
                    .examples = {{"loom help apply", "show the help of apply"}}};
              },
          .run = RunHelp};
}

Command ShellCommand(const char* shell, const char* load_instructions, RunFunction run) {
  return {
      .name = shell,
      .use = shell,
      .short_text = std::string("Generate the completion script for ") + shell,
      .long_text = std::string("Generate the completion script for ") + shell + ".\n\n" + load_instructions,
      .manual =
          [=] {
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
  return {.name = "__complete",
          .use = "__complete",
          .short_text = "Print the completion candidates of a command line",
          .run =
              [](CommandRun& run) {
                LimitCompletionRequestTime();
                return RunCompletionRequest(run);
              },
          .reads_settings = false,
          .hidden = true};
}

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

Command BuildRoot(Invocation& invocation) {
  GlobalOptions& global = invocation.context.global;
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
      .global_flags = {
          Completing(BoundFlag("config-file", 0, &global.cfgFile,
                               "configuration file (default is $HOME/.loom.yaml)"),
                     Files()),
          BoundFlag("project-id", 0, &global.ArgProjectID, "project ID"),
          BoundFlag("access-token", 0, &global.ArgAccessToken, "Access Token"),
          BoundFlag("api-host", 0, &global.ArgAPIHost, "API Host"),
          BoundFlag("request-timeout", 0, &global.ArgRequestTimeout,
                    "deadline of each API call, such as 30s, 1m30s or 500ms; 0 for none (default 30s)"),
          BoundFlag(
              "ca-file", 0, &global.ArgCAFile,
              "PEM file of the CA certificates to trust for an https:// API host (default: the system's)"),
          BoundFlag("access-token-file", 0, &global.ArgAccessTokenFile, "file holding the Access Token"),
          BoundFlag("parallelism", 0, IntTarget{&global.ArgParallelism, 1, kMaxParallelism},
                    "API calls that only read kept in flight at once, from 1 to 256; changes are always made "
                    "one at a time (default 16)"),
      }};
  root.subcommands = LoomCommands(invocation);
  root.subcommands.push_back(HelpCommand());
  root.subcommands.push_back(CompletionCommand());
  root.subcommands.push_back(CompletionRequestCommand());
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
