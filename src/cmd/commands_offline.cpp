// The rows of the commands that work without the platform: their flags,
// help, manual sections and completion, each handed its run operation.

#include <iterator>
#include <string>
#include <vector>

#include "cli/completion.h"
#include "cmd/command_rows.h"
#include "cmd/commands.h"
#include "configuration/object/kind_registry.h"
#include "configuration/schema/field_docs.h"
#include "configuration/templates/templates.h"
#include "report/report_format.h"

namespace loom {
namespace {

// Clean, generate and validate share this flag, and each passes its own string, so one command's
// version cannot leak into another's. The address of target goes into the flag, so callers must
// pass a field of the Invocation, not a local that would be gone by the time the command line is
// parsed.
Flag ConfigVersionFlag(std::string& target) {
  // The letter v is also the short form of self-update's own version flag, which names a release
  // of the tool. Short letters therefore have meaning within one command only, and a command can
  // carry just one of the two.
  return BoundFlag("version", 'v', &target, "specify a config version");
}
// Clean and generate share this switch, each with its own bool. The lifetime rule is the one for
// ConfigVersionFlag: target must outlive the returned flag.
Flag PrettyFlag(bool& target) {
  return BoundFlag("pretty", 'p', &target, "enables json pretty printing of output");
}

// Every registered kind, as schema takes it.
ValueCompletion DocumentKinds() {
  // WordsFrom is given a function instead of a finished list, so the registry is read when that
  // function is called and not while the arguments are being built here. The lambda captures
  // nothing and so does not depend on the Invocation.
  return WordsFrom([] {
    std::vector<std::string> kinds;
    // Each registry entry pairs a kind with its versions, so a kind registered with two versions
    // is still offered once. The words come out in the registry's own iteration order, as no sort
    // follows.
    for (const auto& [kind, versions] : ProcessKindRegistry().kindHandlers) kinds.push_back(kind);
    return kinds;
  });
}

// The connector library ids, in catalogue order.
ValueCompletion LibraryIds() {
  // The ids are offered for explain's --library flag. Reading the model inside the function means
  // that a library added to the model is offered without a change here.
  return WordsFrom([] {
    std::vector<std::string> ids;
    // Binding by const reference avoids copying a whole LibraryModel when only its id is wanted.
    // The id itself is copied, so the words do not point into the model.
    for (const LibraryModel& library : ModelOf().libraries) ids.push_back(library.id);
    return ids;
  });
}

// The kinds, then the field paths under the kind being typed.
ValueCompletion ExplainPathCompletion() {
  // Requested suits a completion that depends on the text typed so far, which WordsFrom does not
  // pass on. The earlier words are left unnamed because an explain path stands in a single
  // argument: in Connector.spec.library, kind and field arrive together in current.
  return Requested([](const std::vector<std::string>&, std::string_view current) {
    // The partly typed path is passed whole, dots included, so splitting it into kind and field is
    // left to ExplainPaths.
    return ExplainPaths(ModelOf(), current);
  });
}

// These words serve validate's --output only. Explain and the listing commands take other formats
// and spell out their own lists.
ValueCompletion ReportFormats() {
  // The bounds come from the array itself, so a format added to kReportFormatNames is offered at
  // once. The help of validate's --output names the formats by hand and has to be edited with it.
  // Completion merely suggests: a mistyped format still reaches the run operation.
  return Words(std::vector<std::string>(std::begin(kReportFormatNames), std::end(kReportFormatNames)));
}

ValueCompletion TemplateNames() {
  // These are the names that generate takes after -c. They are read from the template table inside
  // the function, so a new row there needs no change here.
  return WordsFrom([] {
    std::vector<std::string> names;
    // emplace_back constructs the std::string straight from row.Template, which also works for a
    // type that converts to a string only explicitly.
    for (const TemplateRow& row : TemplateRows()) names.emplace_back(row.Template);
    return names;
  });
}

// Adjacent literals join into one string, so a line of help ends only where \n is written. The
// last two pieces form one line, and the space closing the first of them keeps "extension" apart
// from the bracket. In the sample name, config.json is the file and 1583259419 the Unix time,
// matching FILE.TIME.bak in the manual.
constexpr const char* kCleanLong =
    "Removes unknown fields, adds in required ones as per the version specified.\n"
    "If overwriting the original, a backup is made first and saved to the same directory.\n"
    "Output should be checked for missing data, and run through the `validate` command before applying.\n"
    "The backup file is named the same, but with the timestamp and .bak as the file extension "
    "[config.json.1583259419.bak]";

}  // namespace

// Each row ties together three things that must agree: flags that write into a field group of
// invocation, a run function that passes that same group to its operation, and a manual that
// describes the result. Flags hold addresses inside invocation and run functions hold a reference
// to it, so it must outlive the returned rows and must not be moved or copied in their place.
// Pairing a row's flags with another command's group would still compile, but the options typed
// would be ignored.
std::vector<Command> OfflineCommands(Invocation& invocation) {
  // Designated initializers must follow the order in which Command declares its members, so a new
  // entry in a row goes in that order, and members left out keep their defaults. A vector built
  // from a braced list copies its elements, so whatever a row holds must be copyable.
  return {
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
             // Three statuses are spelled out here because SuccessOrError describes just two
             // outcomes. Status 1 lets a script tell an unclean document from a real failure, 255.
             // WithNoColor extends the environment section, as it does for the other command that
             // prints a diff. A second backup within the same second finds a.json.TIME.bak taken
             // and gets a number before .bak. None of this text is checked against RunClean, so
             // change both together.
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
             // Naming no template is an error, so a bare "loom generate" does not fall back to a
             // default. The second example saves with 2> because the template goes to standard
             // error. If RunGenerate changes its stream, this example has to change too.
             return ManualSections{.exit_statuses = SuccessOrError("the list or the template was printed",
                                                                   "no template or an unknown one was named"),
                                   .environment = SettingsEnvironment(),
                                   .files = {SettingsFileEntry()},
                                   .examples = {{"loom generate -l", "list the templates"},
                                                {"loom generate -c con_stripe 2> stripe.json",
                                                 "save a starter Stripe connector"}}};
           },
       .run = [&](CommandRun& run) { return RunGenerate(run, invocation.generate); }},
      {.name = "self-update",
       .use = "self-update",
       .short_text = "update the loom tool",
       .long_text = "update the loom binary to the latest version",
       .flags = {BoundFlag("version", 'v', &invocation.self_update.remoteVersion,
                           "version of loom to install")},
       .manual =
           [=] {
             // Status 0 covers both an installed release and nothing newer to install, so a script
             // cannot tell the two apart by status. The example passes 0.4.0 to -v without a
             // leading letter. This row also sets silence_usage explicitly, which no other row
             // here does.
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
             // Invalid documents alone do not make the command fail. With ten readable files of
             // which one is invalid, the status is 0 and a FAIL line reports it; with
             // --fail-invalid it is 255. That is why the examples meant to stop a pipeline pass
             // --fail-invalid, including the one with --require-references. An unreadable file
             // gives 255 either way.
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
      {.name = "version",
       .use = "version",
       .short_text = "Display the current version of this tool",
       .flags = {BoundFlag("show-date", 'd', &invocation.version.versionShowDate, "show the build date"),
                 BoundFlag("show-commit", 'c', &invocation.version.versionShowCommit,
                           "show the commit hash")},
       .manual =
           [=] {
             // The only failure is an output that cannot be written, since the command takes no
             // argument and asks nothing of the platform. Its -d and -c stand for date and commit,
             // whereas -d picks a directory in the commands with selection flags, so those flags
             // could not be joined to this row unchanged.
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
             // There is no environment section and no settings file entry because reads_settings
             // is false for this row; turning settings on would mean adding both. The first
             // example depends on it too, as any extra line on standard output would end up inside
             // loom.schema.json. With --output-dir schema, the results are schema/loom.schema.json
             // and one file such as schema/Connector.schema.json per kind.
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
             // Like schema, this row reads no settings, so its manual leaves out environment and
             // files. Credentials can be reached in two ways: Connector.credentials.stripe lists
             // the same fields as Connector.spec.configuration with --library stripe. The flag is
             // meant for that second path alone.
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

}  // namespace loom
