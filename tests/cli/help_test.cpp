/*
 * Pins the help and usage texts of loom's command tree character by character, so a change in
 * wording, order or column width fails a comparison. The tests take the tree from RootCommand(),
 * pick a command with FindSubcommand and compare what HelpText or UsageText returns with a literal
 * or a fixture. Four commands are spelled out here as readable examples, and a recursive walk
 * extends the comparison to every command that help shows. The last test turns to the table behind
 * the texts: names, parent links, the hidden command and the silence_usage flags.
 */
#include "cli/help.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/help_fixtures.h"
#include "support/root_command.h"

namespace loom {
namespace {

using test::RootCommand;

// Closes the expected text of the subcommands below. It has no blank line in front, so each caller
// ends its own part with "\n". Root help cannot use it: there the same flags stand under "Flags:",
// sorted together with -h. A global flag that is added or reworded must therefore be changed here
// and in the root test.
constexpr const char* kGlobalFlags =
    "Global Flags:\n"
    "      --access-token string        Access Token\n"
    "      --access-token-file string   file holding the Access Token\n"
    "      --api-host string            API Host\n"
    "      --ca-file string             PEM file of the CA certificates to trust for an https:// API host "
    "(default: the system's)\n"
    "      --config-file string         configuration file (default is $HOME/.loom.yaml)\n"
    "      --parallelism int            API calls that only read kept in flight at once, from 1 to 256; "
    "changes are always made one at a time (default 16)\n"
    "      --project-id string          project ID\n"
    "      --request-timeout string     deadline of each API call, such as 30s, 1m30s or 500ms; 0 for none "
    "(default 30s)\n";

// Covers the flag table's layout. Flags are sorted by long name, and one without a short letter is
// indented by six columns so that the long names line up. The widest entry, "-v, --version
// string", sets the description column, three spaces after it. A string default is quoted (default
// "v1"), a true one is bare (default true), and flags such as --check show none.
TEST(Help, CommandHelpShowsLongTextUsageAlignedFlagsAndGlobals) {
  const Command* clean = FindSubcommand(RootCommand(), "clean");
  // ASSERT rather than EXPECT, because the next statement dereferences the pointer.
  ASSERT_NE(clean, nullptr);
  EXPECT_EQ(
      HelpText(*clean),
      std::string(
          "Removes unknown fields, adds in required ones as per the version specified.\n"
          "If overwriting the original, a backup is made first and saved to the same directory.\n"
          "Output should be checked for missing data, and run through the `validate` command "
          "before applying.\n"
          "The backup file is named the same, but with the timestamp and .bak as the file "
          "extension [config.json.1583259419.bak]\n"
          "\n"
          "Usage:\n"
          "  loom clean [flags]\n"
          "\n"
          "Flags:\n"
          "      --check            lists the configs that are not clean and exits 1 when any, writing "
          "nothing\n"
          "      --diff             prints what cleaning would change as a unified diff, writing nothing\n"
          "  -d, --dir string       directory location for config files\n"
          "  -f, --file strings     config-file.json file location\n"
          "  -h, --help             help for clean\n"
          "  -o, --overwrite        overwrites the config and backs up the original\n"
          "  -p, --pretty           enables json pretty printing of output (default true)\n"
          "  -R, --recursive        process sub directories (when using -d)\n"
          "  -v, --version string   specify a config version (default \"v1\")\n"
          "\n") +
          kGlobalFlags);
}

// The short text takes the place of the missing long one as the opening paragraph. The arguments
// in the usage line come from the command's use text, with "[flags]" added behind them. With -h as
// the only flag, the description column moves left to three spaces after "--help".
TEST(Help, CommandWithoutLongTextShowsItsShortText) {
  const Command* verify = FindSubcommand(RootCommand(), "verify");
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(HelpText(*verify), std::string("Verify a configuration\n"
                                           "\n"
                                           "Usage:\n"
                                           "  loom verify <kind> <id> [flags]\n"
                                           "\n"
                                           "Flags:\n"
                                           "  -h, --help   help for verify\n"
                                           "\n") +
                                   kGlobalFlags);
}

// Command names are padded to eleven characters and followed by one space. "self-update" fills all
// eleven, so its text follows after a single space, while "apply" gets seven. Unlike its
// subcommands, the root has two usage lines and a closing hint, and no "Global Flags:" part.
TEST(Help, RootHelpListsEveryCommandAlphabetically) {
  EXPECT_EQ(HelpText(RootCommand()),
            "loom allows communication with the PayLoom API via CLI\n"
            "\n"
            "Usage:\n"
            "  loom [flags]\n"
            "  loom [command]\n"
            "\n"
            "Available Commands:\n"
            "  apply       Apply a configuration file\n"
            "  backup      Backup current project configurations\n"
            "  clean       Removes unknown fields and adds required ones as per the version specified\n"
            "  completion  Generate the completion script for a shell\n"
            "  delete      Delete a specific configuration\n"
            "  diff        Show how configuration files differ from the project\n"
            "  disable     Disables a config\n"
            "  enable      Enables a config\n"
            "  explain     Describe the fields of a kind\n"
            "  generate    Generates a basic configuration template\n"
            "  get         Get a configuration\n"
            "  health      Check your project and access token details are correct\n"
            "  help        Help about any command\n"
            "  list        List stored configurations\n"
            "  match       match stored configurations against a charge\n"
            "  schema      Print the JSON Schema of configuration documents\n"
            "  self-update update the loom tool\n"
            "  validate    Returns a list of value or structural errors with configs\n"
            "  verify      Verify a configuration\n"
            "  version     Display the current version of this tool\n"
            "\n"
            "Flags:\n"
            "      --access-token string        Access Token\n"
            "      --access-token-file string   file holding the Access Token\n"
            "      --api-host string            API Host\n"
            "      --ca-file string             PEM file of the CA certificates to trust for an https:// API "
            "host (default: the system's)\n"
            "      --config-file string         configuration file (default is $HOME/.loom.yaml)\n"
            "  -h, --help                       help for loom\n"
            "      --parallelism int            API calls that only read kept in flight at once, from 1 to "
            "256; changes are always made one at a time (default 16)\n"
            "      --project-id string          project ID\n"
            "      --request-timeout string     deadline of each API call, such as 30s, 1m30s or 500ms; 0 "
            "for none (default 30s)\n"
            "\n"
            "Use \"loom [command] --help\" for more information about a command.\n");
}

// UsageText leaves out the description that HelpText starts with, so the result begins at
// "Usage:". The padding of names does not shrink to fit the group: "powershell" has ten characters
// and is still followed by two spaces. The closing hint carries the whole path, "loom completion",
// and not just the program's name.
TEST(Help, UsageOfCommandGroupPointsToItsSubcommands) {
  const Command* completion = FindSubcommand(RootCommand(), "completion");
  ASSERT_NE(completion, nullptr);
  EXPECT_EQ(
      UsageText(*completion),
      std::string("Usage:\n"
                  "  loom completion [command]\n"
                  "\n"
                  "Available Commands:\n"
                  "  bash        Generate the completion script for bash\n"
                  "  fish        Generate the completion script for fish\n"
                  "  powershell  Generate the completion script for powershell\n"
                  "  zsh         Generate the completion script for zsh\n"
                  "\n"
                  "Flags:\n"
                  "  -h, --help   help for completion\n"
                  "\n")
          .append(kGlobalFlags)
          .append("\nUse \"loom completion [command] --help\" for more information about a command.\n"));
}

// Walks `command` and its subcommands, comparing each one's help with its
// fixture, named by the words of its path after the program's joined by "_".
void ExpectHelpFixtures(const Command& command, const std::string& name, size_t& count) {
  // Traces nest with the recursion, so a mismatch in a subcommand is reported with the names of
  // the commands above it too.
  SCOPED_TRACE(name);
  // EXPECT lets the walk go on after a mismatch, so one run reports every command whose text has
  // changed.
  EXPECT_EQ(HelpText(command), test::HelpOf(name));
  // The count goes up whether or not the text matched, which keeps the final comparison of totals
  // separate from differences in wording.
  ++count;
  // Hidden commands are not in this list, so they need no fixture and are not counted.
  for (const Command* sub : ShownSubcommands(command)) {
    // The root's own fixture is "root", but that word is not carried down: "completion" starts
    // afresh with its own name, and "bash" below it becomes "completion_bash". Appending to a copy
    // of the name keeps it unchanged for the next sibling.
    ExpectHelpFixtures(
        *sub, command.parent == nullptr ? sub->name : std::string(name).append("_").append(sub->name), count);
  }
}

// The fixtures are also what the end-to-end tests expect of the built
// program; a command added without one fails here.
TEST(Help, EveryCommandsHelpIsItsFixture) {
  size_t count = 0;
  ExpectHelpFixtures(RootCommand(), "root", count);
  // Catches the opposite mistake as well: a fixture left behind after its command was removed or
  // renamed makes the totals differ, though every command that was walked matched.
  EXPECT_EQ(count, test::CountFixtures("help"));
}

// Adding or removing a command at the top level means updating both totals here. The loop looks at
// the root's direct subcommands only, not at those nested deeper.
TEST(CommandTable, UseLinesStartWithTheNameAndOnlySelfUpdateShowsUsageOnFailure) {
  const Command& root = RootCommand();
  EXPECT_EQ(ShownSubcommands(root).size(), 20u);
  // Beside them, only the request command of the completion scripts, which no help lists.
  ASSERT_EQ(root.subcommands.size(), 21u);
  const Command* request = FindSubcommand(root, "__complete");
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->hidden);
  // The hidden flag has to reach the printed text too, not just the table.
  EXPECT_EQ(UsageText(root).find("__complete"), std::string::npos);
  for (const Command& command : root.subcommands) {
    // For "verify <kind> <id>" the part before the first space is "verify". Without a space, find
    // returns npos and substr yields the whole text, so a command without arguments is compared in
    // full.
    EXPECT_EQ(command.use.substr(0, command.use.find(' ')), command.name);
    // Compares addresses, so the parent must be this very root object and not an equal copy of it.
    EXPECT_EQ(command.parent, &root);
    // Both sides are booleans: the flag must be false for self-update and true for every other
    // command, the hidden one included. The name is streamed because a bare true/false mismatch
    // would not tell which command failed.
    EXPECT_EQ(command.silence_usage, command.name != "self-update") << command.name;
  }
  EXPECT_FALSE(root.silence_usage);
}

}  // namespace
}  // namespace loom
