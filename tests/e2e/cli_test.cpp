// The command-line front end as a user meets it: help, unknown commands and
// flags, error reports, exit statuses and the version command.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/help_fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "util/build_info.h"

namespace loom {
namespace {

// Runs loom in `dir` with `dir` as its home, so that no settings file of the
// machine is found, and with none of the settings variables set.
test::ProcessResult RunLoom(const std::vector<std::string>& args, const test::TempDir& dir,
                            std::map<std::string, std::optional<std::string>> env = {}) {
  std::vector<std::string> argv = {LOOM_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.env = std::move(env);
  options.env["HOME"] = dir.path().string();
  for (const char* name : {"ACCESSTOKEN", "PROJECTID", "APIHOST"}) options.env[name] = std::nullopt;
  return test::RunProcess(argv, options);
}

// Runs loom as RunLoom does, with standard output or error sent to a file.
test::ProcessResult RunLoomWritingTo(const std::vector<std::string>& args, const test::TempDir& dir,
                                     std::string stdout_path, std::string stderr_path) {
  std::vector<std::string> argv = {LOOM_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.env["HOME"] = dir.path().string();
  for (const char* name : {"ACCESSTOKEN", "PROJECTID", "APIHOST"}) options.env[name] = std::nullopt;
  options.stdout_path = std::move(stdout_path);
  options.stderr_path = std::move(stderr_path);
  return test::RunProcess(argv, options);
}

struct CliCase {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

TEST(Cli, HelpErrorsAndStatuses) {
  const std::string unknown_frob =
      "Error: unknown command \"frobnicate\" for \"loom\"\nRun 'loom --help' for usage.\n";
  const std::vector<CliCase> cases = {
      {{}, test::HelpOf("root"), "", 0},
      {{"--help"}, test::HelpOf("root"), "", 0},
      {{"get", "--help"}, test::HelpOf("get"), "", 0},
      {{"-h", "completion"}, test::HelpOf("completion"), "", 0},
      {{"completion"}, test::HelpOf("completion"), "", 0},
      {{"completion", "nushell"},
       "",
       "Error: unknown command \"nushell\" for \"loom completion\": use one of bash, fish, powershell, zsh\n"
       "Run 'loom completion --help' for usage.\n",
       255},
      {{"completion", "bsh"},
       "",
       "Error: unknown command \"bsh\" for \"loom completion\": use one of bash, fish, powershell, zsh\n\n"
       "Did you mean this?\n\tbash\n\tfish\n\tzsh\n\nRun 'loom completion --help' for usage.\n",
       255},
      {{"frobnicate"}, "", unknown_frob, 255},
      {{"--api-host", "h:1", "frobnicate", "--bogus"}, "", unknown_frob, 255},
      {{"lsit"},
       "",
       "Error: unknown command \"lsit\" for \"loom\"\n\nDid you mean this?\n\tlist\n\nRun 'loom --help' for "
       "usage.\n",
       255},
      {{"ver"},
       "",
       "Error: unknown command \"ver\" for \"loom\"\n\nDid you mean this?\n\tget\n\tverify\n\tversion\n\nRun "
       "'loom "
       "--help' for usage.\n",
       255},
      {{"get", "--bogus"}, "", "Error: unknown flag: --bogus\n", 255},
      {{"self-update", "--bogus"},
       "",
       "Error: unknown flag: --bogus\n" + test::UsageOf("self-update") + "\n",
       255},
      {{"--bogus"}, "", "Error: unknown flag: --bogus\n" + test::UsageOf("root") + "\n", 255},
      {{"version", "extra", "-x"}, "", "Error: unknown shorthand flag: 'x' in -x\n", 255},
      {{"version", "--show-date=maybe"},
       "",
       "Error: invalid argument \"maybe\" for \"-d, --show-date\" flag: parsing \"maybe\": invalid syntax\n",
       255},
      {{"validate", "-f"}, "", "Error: flag needs an argument: 'f' in -f\n", 255},
      {{"help", "frob"}, "", "Unknown help topic [`frob`]\n" + test::UsageOf("root"), 0},
      {{"help"}, test::HelpOf("root"), "", 0},
      {{"help", "completion", "zsh"}, test::HelpOf("completion_zsh"), "", 0},
  };
  test::TempDir dir;
  for (const CliCase& c : cases) {
    const test::ProcessResult result = RunLoom(c.args, dir);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

// Each command's help, subcommands and the help command included, is its
// fixture byte for byte; every fixture is some command's.
TEST(Cli, EveryCommandPrintsTheHelpOfItsFixture) {
  const struct {
    std::vector<std::string> command;
    const char* fixture;
  } cases[] = {
      {{}, "root"},
      {{"apply"}, "apply"},
      {{"backup"}, "backup"},
      {{"clean"}, "clean"},
      {{"completion"}, "completion"},
      {{"completion", "bash"}, "completion_bash"},
      {{"completion", "fish"}, "completion_fish"},
      {{"completion", "powershell"}, "completion_powershell"},
      {{"completion", "zsh"}, "completion_zsh"},
      {{"delete"}, "delete"},
      {{"diff"}, "diff"},
      {{"disable"}, "disable"},
      {{"enable"}, "enable"},
      {{"explain"}, "explain"},
      {{"generate"}, "generate"},
      {{"get"}, "get"},
      {{"health"}, "health"},
      {{"help"}, "help"},
      {{"list"}, "list"},
      {{"match"}, "match"},
      {{"schema"}, "schema"},
      {{"self-update"}, "self-update"},
      {{"validate"}, "validate"},
      {{"verify"}, "verify"},
      {{"version"}, "version"},
  };
  EXPECT_EQ(test::CountFixtures("help"), std::size(cases));
  test::TempDir dir;
  for (const auto& c : cases) {
    std::vector<std::string> args = c.command;
    args.push_back("--help");
    const test::ProcessResult result = RunLoom(args, dir);
    EXPECT_EQ(result.out, test::HelpOf(c.fixture)) << c.fixture;
    EXPECT_EQ(result.err, "") << c.fixture;
    EXPECT_EQ(result.status, 0) << c.fixture;
  }
}

// A selection that cannot be made is a wrong use of the command: its help
// comes first on standard output, then the error. Standard input named twice
// is no wrong use of the flags, and shows no help.
TEST(Cli, AWrongSelectionShowsTheHelpBeforeTheError) {
  const struct {
    std::vector<std::string> args;
    bool help;
    std::string error;
  } cases[] = {
      {{"validate"}, true, "no files or directories selected"},
      {{"clean"}, true, "no files or directories selected"},
      {{"apply"}, true, "no files or directories selected"},
      {{"diff"}, true, "no files or directories selected"},
      {{"validate", "-d", ".", "-f", "a.json"},
       true,
       "you cannot specify both a directory, and files to process"},
      {{"apply", "-d", ".", "-f", "a.json"},
       true,
       "you cannot specify both a directory, and files to process"},
      {{"validate", "-f", "-", "-f", "-"},
       false,
       "-f names standard input (-) more than once: it can be read only once"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    const test::ProcessResult result = RunLoom(c.args, dir);
    EXPECT_EQ(result.out, c.help ? test::HelpOf(c.args[0]) : "") << c.args.size() << " " << c.args[0];
    EXPECT_EQ(result.err, "Error: " + c.error + "\n") << c.args[0];
    EXPECT_EQ(result.status, 255) << c.args[0];
  }
}

// Help asked for by flag, or the root alone, reads no settings; the help
// command is a command and reads them first.
TEST(Cli, OnlyRunningCommandsReadTheSettings) {
  test::TempDir dir;
  const std::string settings = dir.Write(".loom.json", R"({"accessToken": "token"})").string();

  EXPECT_EQ(RunLoom({}, dir).out, test::HelpOf("root"));
  EXPECT_EQ(RunLoom({"get", "--help"}, dir).out, test::HelpOf("get"));

  const test::ProcessResult help_get = RunLoom({"help", "get"}, dir);
  EXPECT_EQ(help_get.out, "Using config file: " + settings + "\n" + test::HelpOf("get"));
  EXPECT_EQ(help_get.status, 0);

  // A completion script is sourced by the shell: nothing else may be mixed in.
  const test::ProcessResult script = RunLoom({"completion", "bash"}, dir);
  EXPECT_TRUE(script.out.starts_with("# bash completion for loom\n")) << script.out.substr(0, 200);
  EXPECT_EQ(script.status, 0);
}

TEST(Cli, VersionPrintsTheBuildOnStandardError) {
  const std::string build(BuildVersionString());
  const size_t first = build.find('-');
  const size_t second = build.find('-', first + 1);
  ASSERT_NE(second, std::string::npos) << build;
  const std::string version = build.substr(0, first);
  const std::string commit = build.substr(first + 1, second - first - 1);
  const std::string seconds = build.substr(second + 1);
  const test::ProcessResult date =
      test::RunProcess({"/bin/date", "-u", "-d", "@" + seconds, "+%a %b %-d %H:%M:%S %Z %Y"});
  ASSERT_EQ(date.status, 0) << date.err;

  test::TempDir dir;
  const std::map<std::string, std::optional<std::string>> utc = {{"TZ", "UTC"}};
  const std::vector<CliCase> cases = {
      {{"version"}, "", "Loom Version: " + version + "\n", 0},
      {{"--api-host", "h:1", "version"}, "", "Loom Version: " + version + "\n", 0},
      {{"version", "-d", "-c"},
       "",
       "Loom Version: " + version + "-C" + commit.substr(0, 6) + "\nBuild Time: " + date.out +
           "Commit Hash: " + commit + "\n",
       0},
      {{"version", "-dc", "--show-commit=false"},
       "",
       "Loom Version: " + version + "\nBuild Time: " + date.out,
       0},
  };
  for (const CliCase& c : cases) {
    const test::ProcessResult result = RunLoom(c.args, dir, utc);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

// Output that never arrives is a failure: a full disk must not pass as a
// generated document. When standard error is what fails, the exit status
// alone tells.
TEST(Cli, OutputThatCannotBeWrittenFailsTheCommand) {
  test::TempDir dir;
  const std::string full = "Error: write error on standard output: no space left on device\n";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"completion", "bash"}, {"--help"}, {"list", "--help"}}) {
    test::ProcessResult result = RunLoomWritingTo(args, dir, "/dev/full", "");
    EXPECT_EQ(result.err, full) << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"generate", "-c", "con_stripe"}, {"version"}, {"generate", "-l"}}) {
    test::ProcessResult result = RunLoomWritingTo(args, dir, "", "/dev/full");
    EXPECT_EQ(result.status, 255) << args[0];
  }
  // Output that does arrive succeeds as before.
  EXPECT_EQ(RunLoomWritingTo({"generate", "-c", "con_stripe"}, dir, "", "/dev/null").status, 0);
}

}  // namespace
}  // namespace loom
