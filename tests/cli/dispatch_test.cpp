/*
 * Runs command lines through Dispatch on a small tree of commands that each end in a different
 * way, and compares the text on both streams, the exit status and the number of settings reads.
 * The commands and the settings callback are plain functions that share two globals, the value of
 * --name and the read counter. The fixture's Run captures one call as an Outcome. Together the
 * tests fix an order: flags are parsed and help flags answered first, then the settings are read,
 * then the command runs, and its error or exception is reported last.
 */
#include "cli/dispatch.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_run.h"
#include "cli/help_command.h"

namespace loom {
namespace {

// Written through the pointer held by the --name flag, so it has to outlive the trees that
// MakeTree returns.
std::string g_name;
int g_settings_reads = 0;

// Handed to Dispatch as its settings callback. It counts its calls and also prints, so that the
// expected text shows whether the settings were read before other output on the same stream.
void ReadSettings(std::ostream& out) {
  ++g_settings_reads;
  out << "settings read\n";
}

Expected<void> Fail(CommandRun&) { return Unexpected("it broke"); }

// Shows what reached the command: its arguments after parsing, one to a line, and the value of
// --name. In these tests text sent to run.Out() arrives in Outcome::err, while the settings line
// and help texts arrive in Outcome::out.
Expected<void> Echo(CommandRun& run) {
  for (const std::string& arg : run.args) run.Out() << "arg " << arg << "\n";
  run.Out() << "name " << g_name << "\n";
  return Ok();
}

// Throws what its first argument names: a failed allocation, a value that is
// no exception, or by default an exception with a text of its own.
Expected<void> Throw(CommandRun& run) {
  // Without an argument this is empty and matches neither name, so the call ends in the
  // runtime_error.
  const std::string what = run.args.empty() ? "" : run.args[0];
  if (what == "memory") throw std::bad_alloc();
  // An int is not derived from std::exception, so a handler for that class alone would let it
  // through.
  if (what == "value") throw 7;
  // The text has an address and a path in it, so any part of it in the report would break the
  // exact comparison.
  throw std::runtime_error("boom at 0x7ffd in /src/secret.cpp");
}

// Fails with its first argument as the error text.
Expected<void> Say(CommandRun& run) { return Unexpected(run.args.empty() ? "" : run.args[0]); }

// Tells the user why it failed in a line of its own.
Expected<void> FailShown(CommandRun& run) {
  run.Out() << "Check failed.\n";
  // ShownFailure marks the error as already told, which keeps Dispatch from adding a line of its
  // own while the status still says failure.
  return Unexpected(ShownFailure("check failed"));
}

// Succeeds with a status that tells its result, as a comparison does.
Expected<void> Differs(CommandRun& run) {
  run.Out() << "differs\n";
  run.SetExitStatus(1);
  return Ok();
}

// Prints nothing itself: the help seen in the output follows from returning a UsageError, which a
// plain error text such as that of Fail does not bring about.
Expected<void> HelpThenFail(CommandRun&) { return Unexpected(UsageError("required arguments not supplied")); }

// A small tree with the shapes that matter: quiet and loud failures, a
// command that throws, the help command and a global flag.
Command MakeTree() {
  // Usage is left out after an error unless a command sets silence_usage to false. The root, loud
  // and shown do so; the root's setting applies when parsing fails before a command is named.
  Command root{.name = "tool",
               .use = "tool",
               .short_text = "A tool",
               .silence_usage = false,
               .global_flags = {{"name", 0, &g_name, "", "a name"}}};
  // The order here is free, as the usage text lists the commands by name. A command added here
  // must also be added to kToolUsage.
  root.subcommands = {
      {.name = "fail", .use = "fail", .short_text = "Fails", .run = Fail},
      {.name = "loud", .use = "loud", .short_text = "Fails with usage", .run = Fail, .silence_usage = false},
      {.name = "echo", .use = "echo <words>", .short_text = "Echoes", .run = Echo},
      {.name = "throw", .use = "throw", .short_text = "Throws", .run = Throw},
      {.name = "needy", .use = "needy <kind>", .short_text = "Needs arguments", .run = HelpThenFail},
      {.name = "say", .use = "say <error>", .short_text = "Fails as told", .run = Say},
      {.name = "shown",
       .use = "shown",
       .short_text = "Fails in its own words",
       .run = FailShown,
       .silence_usage = false},
      {.name = "differs", .use = "differs", .short_text = "Tells a result", .run = Differs},
      {.name = "help", .use = "help [command]", .short_text = "Help", .run = RunHelp},
  };
  LinkCommandTree(root);
  return root;
}

// The help and usage texts of MakeTree's commands, as a user reads them.
constexpr const char* kToolUsage =
    "Usage:\n"
    "  tool [flags]\n"
    "  tool [command]\n"
    "\n"
    "Available Commands:\n"
    "  differs     Tells a result\n"
    "  echo        Echoes\n"
    "  fail        Fails\n"
    "  help        Help\n"
    "  loud        Fails with usage\n"
    "  needy       Needs arguments\n"
    "  say         Fails as told\n"
    "  shown       Fails in its own words\n"
    "  throw       Throws\n"
    "\n"
    "Flags:\n"
    "  -h, --help          help for tool\n"
    "      --name string   a name\n"
    "\n"
    "Use \"tool [command] --help\" for more information about a command.\n";
// Help is the short text, an empty line and the usage; errors are followed by the usage part
// alone.
const std::string kToolHelp = std::string("A tool\n\n").append(kToolUsage);
// Below the root, --name moves from Flags to a section of its own, and the two sections are
// aligned separately. That is why the gap after `--help` is narrower here than in kToolUsage.
constexpr const char* kFailHelp =
    "Fails\n"
    "\n"
    "Usage:\n"
    "  tool fail [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for fail\n"
    "\n"
    "Global Flags:\n"
    "      --name string   a name\n";
constexpr const char* kLoudUsage =
    "Usage:\n"
    "  tool loud [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for loud\n"
    "\n"
    "Global Flags:\n"
    "      --name string   a name\n";
constexpr const char* kNeedyHelp =
    "Needs arguments\n"
    "\n"
    "Usage:\n"
    "  tool needy <kind> [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for needy\n"
    "\n"
    "Global Flags:\n"
    "      --name string   a name\n";

// What one run left behind. The status starts at -1 so that a result that was not filled in does
// not look like success.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
  int settings_reads = 0;
};

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : tree_(MakeTree()) {}

  // Resets the counter and uses fresh streams, so an Outcome describes one call even when a test
  // runs several. The tree is shared by the runs of a test.
  Outcome Run(const std::vector<std::string>& args) {
    g_settings_reads = 0;
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = Dispatch(tree_, args, "1.2.3-abc-0", &ReadSettings, {.out = out, .err = err});
    outcome.out = out.str();
    outcome.err = err.str();
    outcome.settings_reads = g_settings_reads;
    return outcome;
  }

  Command tree_;
};

TEST_F(DispatchTest, RootAloneAndHelpFlagsPrintHelpWithoutReadingSettings) {
  // `-h fail` gives the help of fail, not of the tool: the flag does not end the search for the
  // command. In the last case an argument and a further flag around -h make no difference either.
  for (const auto& [args, help] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, kToolHelp},
           {{"--help"}, kToolHelp},
           {{"fail", "--help"}, kFailHelp},
           {{"-h", "fail"}, kFailHelp},
           {{"fail", "x", "-h", "--name", "n"}, kFailHelp}}) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.out, help) << ::testing::PrintToString(args);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.settings_reads, 0);
  }
}

TEST_F(DispatchTest, HelpCommandReadsSettingsFirst) {
  // As a command, help takes the normal path, so unlike the --help flag it has the settings read
  // first.
  const Outcome outcome = Run({"help", "fail"});
  EXPECT_EQ(outcome.out, std::string("settings read\n").append(kFailHelp));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(Run({"help"}).out, "settings read\n" + kToolHelp);
  // The topic is followed as far as it names commands, and words left over after that are ignored.
  EXPECT_EQ(Run({"help", "fail", "extra"}).out, std::string("settings read\n").append(kFailHelp));
}

TEST_F(DispatchTest, HelpForAnUnknownTopicShowsTheRootUsage) {
  const Outcome outcome = Run({"help", "frob", "x"});
  EXPECT_EQ(outcome.out, "settings read\n");
  // The unknown topic lists its words in one bracket, and the usage follows without the extra
  // empty line that error reports add. The status stays 0.
  EXPECT_EQ(outcome.err, std::string("Unknown help topic [`frob` `x`]\n").append(kToolUsage));
  EXPECT_EQ(outcome.status, 0);
}

TEST_F(DispatchTest, ASuccessfulRunEndsWithTheStatusItSet) {
  const Outcome outcome = Run({"differs"});
  EXPECT_EQ(outcome.err, "differs\n");
  EXPECT_EQ(outcome.status, 1);
  // The status set by the run before does not carry over to the next one.
  EXPECT_EQ(Run({"echo"}).status, 0);
}

TEST_F(DispatchTest, RunErrorsAreReportedWithUsageOnlyWhereNotSilenced) {
  Outcome quiet = Run({"fail"});
  EXPECT_EQ(quiet.out, "settings read\n");
  EXPECT_EQ(quiet.err, "Error: it broke\n");
  EXPECT_EQ(quiet.status, kFailureStatus);

  Outcome loud = Run({"loud"});
  // The usage after an error is closed by an empty line, hence the extra line break.
  EXPECT_EQ(loud.err, std::string("Error: it broke\n").append(kLoudUsage).append("\n"));
  EXPECT_EQ(loud.status, kFailureStatus);
}

TEST_F(DispatchTest, FlagErrorsStopBeforeTheSettings) {
  // The usage follows the error for loud and for the root but not for fail and echo, which are
  // silenced. In the last case --name is the final word, so there is nothing left to be its value.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"fail", "--bogus"}, "Error: unknown flag: --bogus\n"},
      {{"loud", "-x"},
       std::string("Error: unknown shorthand flag: 'x' in -x\n").append(kLoudUsage).append("\n")},
      {{"--bogus"}, std::string("Error: unknown flag: --bogus\n").append(kToolUsage).append("\n")},
      {{"echo", "--name"}, "Error: flag needs an argument: --name\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.err, c.err) << ::testing::PrintToString(c.args);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, kFailureStatus);
    EXPECT_EQ(outcome.settings_reads, 0);
  }
}

TEST_F(DispatchTest, UnknownCommandsGetSuggestions) {
  // No command is close, so the report has no suggestions and goes straight to the hint. The hint
  // takes the place of the usage text, although the root is not silenced.
  const Outcome plain = Run({"frobnicate"});
  EXPECT_EQ(plain.err, "Error: unknown command \"frobnicate\" for \"tool\"\nRun 'tool --help' for usage.\n");
  EXPECT_EQ(plain.status, kFailureStatus);
  EXPECT_EQ(plain.settings_reads, 0);

  // `fial` differs from `fail` in two letters. `LOU` below is a prefix of `loud` once case is
  // ignored.
  EXPECT_EQ(
      Run({"--name", "x", "fial"}).err,
      "Error: unknown command \"fial\" for \"tool\"\n\nDid you mean this?\n\tfail\n\nRun 'tool --help' for "
      "usage.\n");
  // Close by spelling or by prefix; help is never suggested.
  EXPECT_EQ(
      Run({"LOU"}).err,
      "Error: unknown command \"LOU\" for \"tool\"\n\nDid you mean this?\n\tloud\n\nRun 'tool --help' for "
      "usage.\n");
  EXPECT_EQ(Run({"hel"}).err, "Error: unknown command \"hel\" for \"tool\"\nRun 'tool --help' for usage.\n");
}

TEST_F(DispatchTest, GlobalFlagsMayPrecedeTheCommandAndFlagsMixWithArguments) {
  // The first `echo` is the value of --name and the second the command. --name=n then replaces
  // that value, a and b are collected around it, and the --name after `--` is a plain argument.
  const Outcome outcome = Run({"--name", "echo", "echo", "a", "--name=n", "b", "--", "--name"});
  EXPECT_EQ(outcome.err, "arg a\narg b\narg --name\nname n\n");
  EXPECT_EQ(outcome.status, 0);
  // A word after a value-taking flag is its value, not a command.
  EXPECT_EQ(Run({"--name", "fail", "echo"}).err, "name fail\n");
}

// An exception's own text is never shown: it was written for whoever wrote
// the code, not for the user.
TEST_F(DispatchTest, ExceptionsBecomeFixedErrorReports) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"throw"}, "Error: unexpected failure\n"},
      {{"throw", "value"}, "Error: unexpected failure\n"},
      {{"throw", "memory"}, "Error: out of memory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Outcome outcome = Run(c.args);
    // The settings line shows that the exception came from the command itself, after the steps
    // before it had finished.
    EXPECT_EQ(outcome.out, "settings read\n");
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, kFailureStatus);
  }
}

TEST_F(DispatchTest, HelpPrintedByARunComesBeforeItsError) {
  // The help goes to standard output and the error to standard error, so they are compared apart.
  const Outcome outcome = Run({"needy"});
  EXPECT_EQ(outcome.out, std::string("settings read\n").append(kNeedyHelp));
  EXPECT_EQ(outcome.err, "Error: required arguments not supplied\n");
}

// Messages pass on text from the platform and from files; their control
// characters are shown, never sent to the terminal.
TEST_F(DispatchTest, ErrorLinesShowControlCharacters) {
  EXPECT_EQ(Run({"say", "no item \"\x1b]0;x\x07\"\r"}).err, "Error: no item \"\\u001b]0;x\\u0007\"\\u000d\n");
  EXPECT_EQ(Run({"say", "caf\xC3\xA9 \xff"}).err, "Error: caf\xC3\xA9 \\xff\n");
  // A message may run over several lines.
  EXPECT_EQ(Run({"say", "not valid\n"}).err, "Error: not valid\n\n");
}

TEST_F(DispatchTest, AFailureAlreadyShownGetsNoErrorLineOnlyTheStatus) {
  const Outcome outcome = Run({"shown"});
  EXPECT_EQ(outcome.out, "settings read\n");
  // Neither the "Error:" line nor the usage text, although not silenced.
  EXPECT_EQ(outcome.err, "Check failed.\n");
  EXPECT_EQ(outcome.status, kFailureStatus);
}

}  // namespace
}  // namespace loom
