// The rows of the commands that call the platform: their flags, help,
// manual sections and completion, each handed its run operation.

#include <string>
#include <vector>

#include "cli/completion.h"
#include "client/grpc_config_service.h"
#include "cmd/command_rows.h"
#include "cmd/commands.h"
#include "cmd/init_config.h"
#include "configuration/object/kind_registry.h"
#include "configuration/object/project_kind.h"

namespace loom {
namespace {

// List and match share this flag, each with its own string, so their help and suggested words
// cannot drift apart. The target must outlive the flag, since its address is stored in it.
Flag ListingOutputFlag(std::string& target) {
  // The two names appear both in the help text and in the suggested words, so a new format has to
  // be added in both. Suggestions do not restrict what may be typed: an unknown format is reported
  // by the command when it runs.
  return Completing(BoundFlag("output", 0, &target, "listing format: table, or json on standard output"),
                    Words({"table", "json"}));
}

// The kinds a project stores, as the kind argument of the online commands
// offers them: every registered kind but the project's own, which those
// commands refuse.
ValueCompletion StoredKinds() {
  // This completes the kind argument of the online commands and also the value of --prune-kind.
  // The registry is read when the function is called, so newly registered kinds appear without an
  // edit here.
  return WordsFrom([] {
    std::vector<std::string> kinds;
    for (const auto& [kind, versions] : ProcessKindRegistry().kindHandlers) {
      // With Connector and the project's kind registered, only Connector is offered. The filter
      // affects suggestions alone, so a project kind typed by hand still reaches the command,
      // which has to refuse it itself.
      if (!IsProjectKind(kind)) kinds.push_back(kind);
    }
    return kinds;
  });
}

// --prune and its scope and limit, which apply and diff declare alike.
std::vector<Flag> PruneFlags(bool& prune, std::vector<std::string>& kinds, int& limit, const char* help) {
  // The help for --prune comes from the caller because apply deletes what diff merely shows. Kinds
  // given with --prune-kind replace those of the documents: with Connector documents and one other
  // kind named, connectors are not pruned. The limit is the largest number allowed, not the first
  // refused, so with a limit of 5 a set of 5 passes and a set of 6 is refused. IntTarget carries
  // the bounds 0 and kMaxPruneLimit along with the address.
  return {BoundFlag("prune", 0, &prune, help),
          Completing(BoundFlag("prune-kind", 0, &kinds,
                               "with --prune: a kind to prune instead of the documents' kinds (repeatable)"),
                     StoredKinds()),
          BoundFlag("prune-limit", 0, IntTarget{&limit, 0, kMaxPruneLimit},
                    "with --prune: refuse, before anything is applied, to delete more configurations "
                    "than this")};
}

// The IDs stored under the kind typed before, asked from the project with
// this invocation's global flags and settings, read without a word.
ValueCompletion StoredIds(Invocation& invocation) {
  // The candidates depend on the kind typed earlier, so this uses Requested and reads the
  // preceding words. The word being typed is left unnamed and is not used to narrow the list here.
  // The return type is written out because the empty braces below give the compiler nothing to
  // deduce it from. Capturing invocation by reference requires it to outlive the completion.
  return Requested(
      [&invocation](const std::vector<std::string>& before, std::string_view) -> std::vector<std::string> {
        // Without a kind there is nothing to look up, so no settings are read and no service is
        // contacted. The check also guards before[0] below.
        if (before.empty()) return {};
        // This reference is not const, unlike the one the run functions use, because the settings
        // are stored into the context next.
        RunContext& context = invocation.context;
        // This must come before the lookup, which finds its settings in the context it is handed.
        // It overwrites whatever settings the shared context held. Reading quietly matters because
        // a message printed here could mix with the words offered to the shell.
        context.settings = ReadSettingsQuietly(context.global.cfgFile);
        // The first preceding word is the kind only in commands that take the kind before the ID,
        // so this completion must not be given to a command with another argument order, such as
        // match. OpenConfigService is passed as a function and not called here, which leaves
        // opening the connection to StoredIdCandidates.
        return StoredIdCandidates(context, before[0], OpenConfigService);
      });
}

// The \n puts the exit statuses on a line of their own; the other pieces run together as one
// paragraph. The same statuses are listed again in the manual section of the diff row, so a change
// to one needs the other.
constexpr const char* kDiffLong =
    "Validates a file or directory of configuration files, then prints a unified diff from the "
    "configuration stored under each document's kind and name to the document, as applying it would "
    "change it. Both sides are compared in their clean form. Credential fields that their library "
    "declares secure are never printed: they show as (secret: unchanged) or (secret: changed).\n"
    "Exits with status 0 when nothing differs, 1 when something differs, and 255 on an error.";

}  // namespace

// The offline rows' rule holds here as well: flags point into invocation and run functions refer
// to it, so it must stay in place for as long as the rows are used. In addition, each operation
// receives the shared context. Commands with flags of their own also get their option group, while
// delete, get, health, verify, enable and disable need no more than the run and the context. The
// rows are only built here; nothing contacts the platform until a run function or an ID completion
// is called.
std::vector<Command> OnlineCommands(Invocation& invocation) {
  // This has to be a reference. The run functions capture it by reference and are called after
  // this function has returned, so a local copy would be gone by then. Being an alias, it also
  // shows them settings filled in after the rows were built.
  const RunContext& context = invocation.context;
  // Built once and copied into the five rows that take a stored ID: delete, disable, enable, get
  // and verify. All the copies refer to the same invocation.
  const ValueCompletion stored_ids = StoredIds(invocation);
  // The entries of args are matched to arguments by position. StoredKinds must come first wherever
  // stored_ids follows, because the ID lookup takes the first preceding word as the kind. An empty
  // entry keeps the place of an argument for which nothing is suggested.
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
             // Two kinds of failure have to be told apart here. An invalid document or an
             // oversized prune set stops the command before anything is sent, but a failed call
             // does not undo earlier ones: if the third of five documents fails, the first two
             // stay applied. Deleting comes after every document is applied, so a failure while
             // applying leaves the prune set untouched. Both cases end in the same error status,
             // so a script cannot tell from it whether the project changed.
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
             // The folder is written under a partial name and renamed once every document is on
             // disk, so one with the final name is complete and a leftover .partial- folder marks
             // a failed run. The bracketed part appears when a kind is given: "loom backup
             // Connector" gives loom-TIME-Connector, and a bare "loom backup" gives loom-TIME.
             // Scripts that look for backups rely on this difference, so the rename must remain
             // the last step.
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
      {.name = "delete",
       .use = "delete <kind> <id>",
       .short_text = "Delete a specific configuration",
       .long_text = "Delete a configuration based on its configuration kind and ID",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             // Both arguments are required, unlike the kind of backup or list, which may be left
             // out. The row declares no flags, so RunDelete gets no option group and takes the
             // kind and ID from the run.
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
             // Status 1 reports a difference, not a failure, so a script should treat 255 alone as
             // an error. A document that is not stored yet counts as different. With --prune, even
             // documents that all match give 1 when a stored configuration of a pruned kind is
             // named by none of them. The statuses are written out because SuccessOrError has no
             // place for this middle result.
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
             // Disable and enable run the same operation and differ in its last argument, which is
             // the disabled state to store: true here switches the configuration off. A project is
             // refused, in line with StoredKinds not offering one.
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
             // The counterpart of disable passes false, meaning not disabled, so reading that
             // argument as "enabled" would swap the two commands. Their error texts are the same
             // because the operation is shared, and should be changed together.
             return ManualSections{
                 .exit_statuses =
                     SuccessOrError("the configuration is stored switched on",
                                    "an argument is missing or names a project, or a call failed"),
                 .environment = OnlineEnvironment(),
                 .files = {SettingsFileEntry()},
                 .examples = {{"loom enable Connector my-conn", "switch the connector my-conn on"}}};
           },
       .run = [&](CommandRun& run) { return RunDisableConfig(run, context, false); }},
      {.name = "get",
       .use = "get <kind> <id>",
       .short_text = "Get a configuration",
       .long_text = "Retrieve a specific payloom configuration JSON file",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             // The document is printed to standard error, so the example that saves it redirects
             // with 2>; a plain > would leave it out of the file. The text promises a copy byte
             // for byte, so RunGet must not reformat the document or add to it.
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
             // The row declares neither flags nor arguments, so the --api-host in the second
             // example is a global flag that reaches RunHealth through the context. Missing
             // credentials, refused ones and an unreachable endpoint share one error status, and
             // scripts cannot separate them by it.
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
             // The kind is optional, and without it every stored configuration is listed. Naming
             // Project is an error, not an empty list. Scripts should ask for --output json, which
             // gives an array, instead of parsing the table.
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
             // The charge comes first and the optional kind second, the reverse of the usual
             // order. The empty first entry of args keeps the charge's place, so that the kinds
             // are suggested for the second word; without it they would be offered where a charge
             // ID belongs.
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
      {.name = "verify",
       .use = "verify <kind> <id>",
       .short_text = "Verify a configuration",
       .args = {StoredKinds(), stored_ids},
       .manual =
           [=] {
             // The check is made by the platform, so status 0 reports its verdict on the
             // connection and not a local validation of the document. The row has no long text and
             // no flags; RunVerify works from the two arguments and the context alone.
             return ManualSections{.exit_statuses = SuccessOrError(
                                       "the platform verified the configuration's connection",
                                       "an argument is missing or names a project, or a call failed"),
                                   .environment = OnlineEnvironment(),
                                   .files = {SettingsFileEntry()},
                                   .examples = {{"loom verify Connector my-conn",
                                                 "ask the platform to verify the connector my-conn"}}};
           },
       .run = [&](CommandRun& run) { return RunVerify(run, context); }},
  };
}

}  // namespace loom
