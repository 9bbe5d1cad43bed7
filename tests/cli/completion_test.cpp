/*
 * Checks the completion scripts generated from the real command tree. For bash, zsh and fish the
 * fixture writes each script and a few documents to a temporary folder; the tests then hand
 * command lines to a helper per shell and compare the candidates it returns. Bash is required,
 * while zsh and fish are checked where they are installed. The PowerShell script is searched for
 * exact pieces of text instead, and a last test looks for the statement that ties each script to
 * the program.
 */
#include "cli/completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/root_command.h"
#include "support/shell_completion.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::RootCommand;

// The scripts loaded into the real shells, completing lines with the cursor
// at their end in a folder of a few documents, as pressing TAB would.
class ShellCompletionTest : public ::testing::Test {
 protected:
  // The scripts lie beside the work folder, not in it, so that they do not turn up among the file
  // names offered. The contents of work are part of the expectations: a file added there changes
  // what the file cases must list.
  ShellCompletionTest() {
    dir_.Write("completion.bash", BashCompletion(RootCommand()));
    dir_.Write("completion.zsh", ZshCompletion(RootCommand()));
    dir_.Write("completion.fish", FishCompletion(RootCommand()));
    dir_.Write("work/configs/a.json", "{}");
    dir_.Write("work/configs/b.json", "{}");
    dir_.Write("work/configs/notes.txt", "");
    dir_.Write("work/configs/nested/c.json", "{}");
    dir_.Write("work/cfg.json", "{}");
    // File candidates are relative to this folder, which is why `loom --config-file ` offers
    // `cfg.json configs`.
    options_.cwd = (dir_.path() / "work").string();
    // No loom to call back: what needs it offers nothing.
    options_.env["PATH"] = "/usr/bin:/bin";
  }

  std::string Script(const char* name) const { return (dir_.path() / name).string(); }

  test::TempDir dir_;
  test::ProcessOptions options_;
};

// Every registered kind but Project, which the online commands refuse.
constexpr const char* kKinds =
    "Connector ConnectorPool Initiator Integration.Slack PolicyCascade PolicyChargeExpiry PolicyFraud "
    "PolicyMethodLock PolicyMethodRefresh PolicyMethodUpgrade PolicyMethodVerify PolicySCA SchedulerOnDemand "
    "SchedulerOnTrigger SchedulerRefund SchedulerSequential ";

TEST_F(ShellCompletionTest, BashOffersCommandsFlagsAndFileNames) {
  // The expected lists are in byte order: `--` comes before `-R`, and capitals before small
  // letters, so `-R` precedes `-d`. A new flag of validate has to be put in at its place by that
  // order.
  const std::string validate_flags =
      "--access-token --access-token-file --api-host --ca-file --config-file --dir --fail-invalid --file "
      "--help --jobs --output "
      "--parallelism --project-id "
      "--recursive --request-timeout --require-references --resolve --version -R -d "
      "-f -h "
      "-v ";
  // Expected candidates are joined with a space after each, so an empty string means that nothing
  // is offered. In `loom --api-host li li` the first `li` is the flag's value and the second is
  // completed as a command, giving `list`. In `loom -R validate a.json -` neither the flag before
  // the command nor the argument after it hides that validate is the command.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"loom ap", "apply "},
      {"loom v", "validate verify version "},
      {"loom di", "diff disable "},
      {"loom diff -",
       "--access-token --access-token-file --api-host --ca-file --config-file --dir --file --help --jobs "
       "--parallelism --project-id --prune --prune-kind --prune-limit --recursive --request-timeout -R -d -f "
       "-h "},
      {"loom apply --pr", "--project-id --prune --prune-kind --prune-limit "},
      {"loom apply --d", "--dir --dry-run "},
      {"loom ",
       "apply backup clean completion delete diff disable enable explain generate get health help list match "
       "schema self-update validate verify version "},
      {"loom validate --",
       "--access-token --access-token-file --api-host --ca-file --config-file --dir --fail-invalid --file "
       "--help --jobs --output "
       "--parallelism --project-id "
       "--recursive --request-timeout --require-references --resolve --version "},
      {"loom validate -", validate_flags},
      {"loom -R validate a.json -", validate_flags},
      {"loom version -",
       "--access-token --access-token-file --api-host --ca-file --config-file --help --parallelism "
       "--project-id --request-timeout --show-commit "
       "--show-date "
       "-c -d -h "},
      {"loom --api-host li li", "list "},
      {"loom --config-file ", "cfg.json configs "},
      {"loom list --ca-file ", "cfg.json configs "},
      {"loom list --access-token-file c", "cfg.json configs "},
      {"loom validate --dir ", "configs "},
      {"loom validate -f ", "cfg.json configs "},
      {"loom validate -f c", "cfg.json configs "},
      {"loom validate --project-id ", ""},
      {"loom completion ", "bash fish powershell zsh "},
      {"loom completion bash --h", "--help "},
      {"loom help se", "self-update "},
      {"loom help apply ", ""},
      {"loom get Connector ", ""},
      {"loom frob ", ""},
      {"loom -- ", ""},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.first);
  // The lines go to bash in one call, and the loop below relies on one candidate list coming back
  // for each line, in the same order.
  const std::vector<test::Candidates> offered =
      test::BashCandidates(Script("completion.bash"), lines, options_);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(test::Joined(offered[i]), cases[i].second) << "line: " << cases[i].first;
}

// The values each shell offers, from the command table: the same words in
// the three, files and directories as each shell shows them.
TEST_F(ShellCompletionTest, EveryShellOffersTheDeclaredValues) {
  // One line with what each shell should offer for it. The shells complete the same word but show
  // it differently: for `-f configs/` the subfolder is `configs/nested` in bash, `nested` in zsh
  // and `configs/nested/` in fish. After `--output=j` fish offers the whole word `--output=json`,
  // the other two just `json`.
  struct Case {
    std::string line, bash, zsh, fish;
  };
  // The prefix cases below select from these sixteen kinds: `Po` leaves the eight policies and
  // `Sch` the four schedulers. A kind added to the list may have to be added to those two lists as
  // well.
  const std::string kinds = kKinds;
  const std::string kPolicies =
      "PolicyCascade PolicyChargeExpiry PolicyFraud PolicyMethodLock PolicyMethodRefresh PolicyMethodUpgrade "
      "PolicyMethodVerify PolicySCA ";
  const std::string kSchedulers = "SchedulerOnDemand SchedulerOnTrigger SchedulerRefund SchedulerSequential ";
  // Position decides what is offered. The first argument of match is free text, so `loom match `
  // offers nothing, while `loom match ch_1 Con` completes the second one from the kinds. After
  // `--` a word is no longer a flag, so `loom validate -- --output ` offers no formats. `loom __`
  // must stay empty because the request command is hidden.
  const std::vector<Case> cases = {
      {"loom validate --output ", "github json junit sarif text ", "github json junit sarif text ",
       "github json junit sarif text "},
      // A value given after "=" is completed too; bash completes it as the
      // word after "=", which it breaks words at.
      {"loom validate --output=", "github json junit sarif text ", "github json junit sarif text ",
       "--output=github --output=json --output=junit --output=sarif --output=text "},
      {"loom validate --output=j", "json junit ", "json junit ", "--output=json --output=junit "},
      {"loom validate --file=configs/", "configs/a.json configs/b.json configs/nested ",
       "a.json b.json nested ", "--file=configs/a.json --file=configs/b.json --file=configs/nested/ "},
      {"loom validate --output j", "json junit ", "json junit ", "json junit "},
      {"loom -R validate a.json --output s", "sarif ", "sarif ", "sarif "},
      {"loom generate -c pol_m", "pol_methodLock pol_methodUpgrade pol_methodVerify ",
       "pol_methodLock pol_methodUpgrade pol_methodVerify ",
       "pol_methodLock pol_methodUpgrade pol_methodVerify "},
      {"loom generate --config sch_", "sch_initiator sch_onDemand sch_refund sch_sequential ",
       "sch_initiator sch_onDemand sch_refund sch_sequential ",
       "sch_initiator sch_onDemand sch_refund sch_sequential "},
      {"loom list ", kinds, kinds, kinds},
      {"loom backup Po", kPolicies, kPolicies, kPolicies},
      {"loom get Sch", kSchedulers, kSchedulers, kSchedulers},
      {"loom delete Conn", "Connector ConnectorPool ", "Connector ConnectorPool ",
       "Connector ConnectorPool "},
      {"loom match ", "", "", ""},
      {"loom schema Conn", "Connector ConnectorPool ", "Connector ConnectorPool ",
       "Connector ConnectorPool "},
      {"loom explain --library paysafe", "paysafe paysafe-accountupdater ", "paysafe paysafe-accountupdater ",
       "paysafe paysafe-accountupdater "},
      {"loom explain --output ", "json text ", "json text ", "json text "},
      {"loom match ch_1 Con", "Connector ConnectorPool ", "Connector ConnectorPool ",
       "Connector ConnectorPool "},
      {"loom list Connector ", "", "", ""},
      // --prune-kind offers the kinds the kind argument of list offers.
      {"loom apply --prune --prune-kind ", kinds, kinds, kinds},
      {"loom diff --prune-kind Sch", kSchedulers, kSchedulers, kSchedulers},
      {"loom diff --prune --prune-limit ", "", "", ""},
      {"loom get Connector ", "", "", ""},
      {"loom verify --api-host h Connector x", "", "", ""},
      {"loom completion ", "bash fish powershell zsh ", "bash fish powershell zsh ",
       "bash fish powershell zsh "},
      // Documents and folders only; zsh records the names without their folder.
      {"loom validate -f configs/", "configs/a.json configs/b.json configs/nested ", "a.json b.json nested ",
       "configs/a.json configs/b.json configs/nested/ "},
      {"loom apply --file ", "cfg.json configs ", "cfg.json configs ", "cfg.json configs/ "},
      // A settings file may be of any type.
      {"loom --config-file configs/", "configs/a.json configs/b.json configs/nested configs/notes.txt ",
       "a.json b.json nested notes.txt ", "configs/a.json configs/b.json configs/nested/ configs/notes.txt "},
      {"loom clean -d configs/", "configs/nested ", "nested ", "configs/nested/ "},
      {"loom __", "", "", ""},
      {"loom validate -- --output ", "", "", ""},
  };
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  const std::vector<test::Candidates> bash = test::BashCandidates(Script("completion.bash"), lines, options_);
  // Bash is run without such a check, so a machine that lacks it cannot pass this test.
  const bool have_zsh = test::HaveShell("/usr/bin/zsh"), have_fish = test::HaveShell("/usr/bin/fish");
  std::vector<test::Candidates> zsh(lines.size()), fish(lines.size());
  if (have_zsh) zsh = test::ZshCandidates(Script("completion.zsh"), lines, options_);
  if (have_fish) fish = test::FishCandidates(Script("completion.fish"), lines, options_);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Names the command line in a failure, since the checks below add just the shell.
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(test::Joined(bash[i]), cases[i].bash) << "bash";
    if (have_zsh) {
      EXPECT_EQ(test::Joined(zsh[i]), cases[i].zsh) << "zsh";
    }
    if (have_fish) {
      EXPECT_EQ(test::Joined(fish[i]), cases[i].fish) << "fish";
    }
  }
  // Skipping comes after the loop so that the shells that are present have been compared by then.
  // Placed earlier, it would also drop the bash checks on a machine without fish.
  if (!have_zsh || !have_fish) GTEST_SKIP() << "zsh or fish is not installed";
}

// PowerShell cannot be installed here: its script is checked as text. Each
// value is an entry of its command path's table, and the stored IDs are
// asked from the program with the words typed, offered quoted when not plain.
TEST(CompletionScripts, PowerShellDeclaresValuesAndAsksForStoredIds) {
  const std::string script = PowerShellCompletion(RootCommand());
  // Includes the end of the entry, `) }` and a line break, so a kind added after the last one
  // makes the search fail instead of passing on a partial match.
  const std::string kinds =
      "Words = @('Connector', 'ConnectorPool', 'Initiator', 'Integration.Slack', 'PolicyCascade', "
      "'PolicyChargeExpiry', 'PolicyFraud', 'PolicyMethodLock', 'PolicyMethodRefresh', "
      "'PolicyMethodUpgrade', "
      "'PolicyMethodVerify', 'PolicySCA', 'SchedulerOnDemand', 'SchedulerOnTrigger', 'SchedulerRefund', "
      "'SchedulerSequential') }\n";
  // Arguments are entries with an empty name, and their order is their position: get has the kinds
  // first and then the request for stored IDs, match has free text before the kinds. The output
  // formats are not sorted here, unlike in the shell cases, because the text of the script is
  // compared. The quoting rule leaves plain text such as `a-1` as it is and turns `it's` into
  // `'it''s'`. Errors of the call to the program go to $null, so they do not disturb the line
  // being typed.
  const std::vector<std::string> expected_parts = {
      "            @{ Name = '--output'; Help = 'report format: text, or json, junit, github or sarif on "
      "standard output'; Value = 'words'; Words = @('text', 'json', 'junit', 'github', 'sarif') }\n",
      "            @{ Name = '-f'; Help = 'config-file.json file location'; Value = 'file' }\n",
      std::string("        'get' = @(\n            @{ Name = ''; Value = 'words'; ")
          .append(kinds)
          .append("            @{ Name = ''; Value = 'request' }\n        )\n"),
      std::string("        'match' = @(\n            @{ Name = ''; Value = 'text' }\n")
          .append("            @{ Name = ''; Value = 'words'; ")
          .append(kinds)
          .append("        )\n"),
      std::string("        'list' = @(\n            @{ Name = ''; Value = 'words'; ")
          .append(kinds)
          .append("        )\n"),
      "$candidates = @(& 'loom' __complete -- @words $wordToComplete 2>$null)",
      "if ($text -cmatch '^[A-Za-z0-9_.,:/+-]+$') { $text } else { \"'\" + ($text -replace \"'\", \"''\") + "
      "\"'\" }",
  };
  for (const std::string& expected : expected_parts) {
    EXPECT_NE(script.find(expected), std::string::npos) << expected;
  }
  // Looks for the start of the list of configuration names alone, so names may be added after the
  // second without touching this test.
  EXPECT_NE(script.find("Words = @('con_authorize', 'con_brainTree', "), std::string::npos);
  // The script does contain `__complete`, in the call that asks for IDs, so the search is for an
  // entry that would offer it as a command.
  EXPECT_EQ(script.find("Name = '__complete'"), std::string::npos);
}

// A script that defines its functions but does not register them would load without an error and
// complete nothing, so the registration is looked for in each of the four.
TEST(CompletionScripts, RegisterForTheProgram) {
  const Command& root = RootCommand();
  // The line breaks on both sides demand that the statement fills a line of its own.
  EXPECT_NE(BashCompletion(root).find("\ncomplete -F _loom loom\n"), std::string::npos);
  EXPECT_NE(ZshCompletion(root).find("compdef _loom loom"), std::string::npos);
  // The empty path in the condition stands for the root, so `apply` is offered where a command is
  // still to be typed and not after another command.
  EXPECT_NE(FishCompletion(root).find("complete -c loom -n '__loom_command_at \"\"' -a apply"),
            std::string::npos);
  // -Native is PowerShell's form for completing an external program rather than a cmdlet.
  EXPECT_NE(PowerShellCompletion(root).find("Register-ArgumentCompleter -Native -CommandName 'loom'"),
            std::string::npos);
}

}  // namespace
}  // namespace loom
