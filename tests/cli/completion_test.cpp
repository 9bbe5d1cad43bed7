#include "cli/completion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cmd/command_table.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

// Sources the bash script in a real bash and asks it to complete each line
// with the cursor at its end, as pressing TAB would.
class BashCompletionTest : public ::testing::Test {
 protected:
  BashCompletionTest() {
    dir_.Write("completion.bash", BashCompletion(RootCommand()));
    dir_.Write("work/configs/a.json", "{}");
    dir_.Write("work/cfg.json", "{}");
  }

  // The offered words of each line, sorted and joined by spaces.
  std::vector<std::string> Complete(const std::vector<std::string>& lines) {
    const std::string driver =
        "source ../completion.bash || exit 3\n"
        "for COMP_LINE in \"$@\"; do\n"
        "  COMP_POINT=${#COMP_LINE}\n"
        "  read -r -a COMP_WORDS <<< \"$COMP_LINE\"; COMP_CWORD=${#COMP_WORDS[@]}\n"
        "  _loom\n"
        "  printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '\n"
        "  echo\n"
        "done\n";
    std::vector<std::string> argv = {"/bin/bash", "--norc", "--noprofile", "-c", driver, "bash"};
    argv.insert(argv.end(), lines.begin(), lines.end());
    test::ProcessOptions options;
    options.cwd = (dir_.path() / "work").string();
    const test::ProcessResult result = test::RunProcess(argv, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> offered;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) offered.push_back(line == " " ? "" : line);
    return offered;
  }

  test::TempDir dir_;
};

TEST_F(BashCompletionTest, OffersCommandsFlagsAndFileNames) {
  const std::string validate_flags =
      "--access-token --access-token-file --api-host --ca-file --config-file --dir --fail-invalid --file "
      "--help --jobs --output "
      "--project-id "
      "--recursive --request-timeout --version -R -d "
      "-f -h "
      "-v ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"loom ap", "apply "},
      {"loom v", "validate verify version "},
      {"loom di", "diff disable "},
      {"loom diff -",
       "--access-token --access-token-file --api-host --ca-file --config-file --dir --file --help --jobs "
       "--project-id --recursive "
       "--request-timeout -R -d -f -h "},
      {"loom apply --d", "--dir --dry-run "},
      {"loom ",
       "apply backup clean completion delete diff disable enable generate get health help list match "
       "self-update validate verify version "},
      {"loom validate --",
       "--access-token --access-token-file --api-host --ca-file --config-file --dir --fail-invalid --file "
       "--help --jobs --output "
       "--project-id "
       "--recursive --request-timeout --version "},
      {"loom validate -", validate_flags},
      {"loom -R validate a.json -", validate_flags},
      {"loom version -",
       "--access-token --access-token-file --api-host --ca-file --config-file --help --project-id "
       "--request-timeout --show-commit "
       "--show-date "
       "-c -d -h "},
      {"loom --api-host li li", "list "},
      {"loom --config-file ", "cfg.json configs "},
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
  const std::vector<std::string> offered = Complete(lines);
  ASSERT_EQ(offered.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(offered[i], cases[i].second) << "line: " << cases[i].first;
}

TEST(CompletionScripts, RegisterForTheProgram) {
  const Command& root = RootCommand();
  EXPECT_NE(BashCompletion(root).find("\ncomplete -F _loom loom\n"), std::string::npos);
  EXPECT_NE(ZshCompletion(root).find("compdef _loom loom"), std::string::npos);
  EXPECT_NE(FishCompletion(root).find("complete -c loom -n '__loom_command_at \"\"' -a apply"),
            std::string::npos);
  EXPECT_NE(PowerShellCompletion(root).find("Register-ArgumentCompleter -Native -CommandName 'loom'"),
            std::string::npos);
}

}  // namespace
}  // namespace loom
