/*
 * Sends completion requests through Dispatch against a small command tree and compares the lines
 * that come back. The fixture's flags and its ID callback work on the fixture's own members, so
 * after a request a test can also see what the callback was given. One test stays with declared
 * words and empty answers and ends by asserting that the callback was not asked; the other reaches
 * the callback and checks which of its answers are printed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/completion.h"
#include "cli/dispatch.h"

namespace loom {
namespace {

// A tree of two commands: `show KIND ID` with a fixed list of kinds and IDs
// asked on request, and `pick` with a flag of fixed values; the request
// records what it was given.
class CompletionRequestTest : public ::testing::Test {
 protected:
  CompletionRequestTest() {
    root_ = Command{
        .name = "tool",
        .use = "tool",
        .global_flags = {BoundFlag("host", 0, &host_, "host")},
        .subcommands = {
            {.name = "__complete", .use = "__complete", .run = RunCompletionRequest, .hidden = true},
            {.name = "pick",
             .use = "pick",
             .flags = {Completing(BoundFlag("colour", 'c', &colour_, "colour"), Words({"red", "green"})),
                       BoundFlag("loud", 'l', &loud_, "loud")},
             .run = [](CommandRun&) { return Ok(); }},
            {.name = "show",
             .use = "show <kind> <id>",
             .args = {Words({"Fruit", "Tree"}),
                      Requested([this](const std::vector<std::string>& before, std::string_view) {
                        // Holds the arguments before the cursor without the flags: for `show
                        // --host h1 Fruit ap` it is {"Fruit"}.
                        asked_.push_back(before);
                        // Copied during the call, which shows that --host was parsed before the
                        // IDs were asked for.
                        asked_host_ = host_;
                        return answer_;
                      })},
             .run = [](CommandRun&) { return Ok(); }},
        }};
    LinkCommandTree(root_);
  }

  // Standard output of `tool __complete -- words...`; standard error must stay empty.
  std::string Request(std::vector<std::string> words) {
    // The `--` ends the request's own flags, so a `--host` among the words is passed on as one of
    // them.
    words.insert(words.begin(), {"__complete", "--"});
    std::ostringstream out;
    std::ostringstream err;
    const int status = Dispatch(root_, words, "1", nullptr, {.out = out, .err = err});
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(status, 0);
    return out.str();
  }

  Command root_;
  std::string host_;
  std::string colour_;
  bool loud_ = false;
  // The last three must be left out of the output: a line break would make two candidates of one,
  // and the others hold a control character or nothing at all.
  std::vector<std::string> answer_ = {"apple", "two words", "$(touch x);`y`", "bad\nline", "bell\a", ""};
  std::vector<std::vector<std::string>> asked_;
  std::string asked_host_;
};

TEST_F(CompletionRequestTest, PrintsTheDeclaredWordsOfTheWordAtTheCursor) {
  // The last word is the one at the cursor, empty after a space. `show Fruit apple ` stands past
  // the two declared arguments, so nothing is offered.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"show", ""}, "Fruit\nTree\n"},
      {{"show", "Tr"}, "Fruit\nTree\n"},  // unfiltered: the shell matches them
      {{"--host", "h", "show", ""}, "Fruit\nTree\n"},
      {{"pick", "--colour", ""}, "red\ngreen\n"},
      {{"pick", "-l", "-c", "g"}, "red\ngreen\n"},
      {{"pick", "-c=", ""}, ""},
      {{"pick", ""}, ""},
      {{"show", "Fruit", "apple", ""}, ""},
      {{"show", "--", ""}, ""},
      {{"show", "--frob", ""}, ""},
      {{"frob", ""}, ""},
      {{""}, ""},
      {{}, ""},
  };
  for (const auto& [words, out] : cases) EXPECT_EQ(Request(words), out) << ::testing::PrintToString(words);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(CompletionRequestTest, AsksWithTheArgumentsAndGlobalFlagsTypedAndPrintsOnlyWholeLines) {
  EXPECT_EQ(Request({"show", "--host", "h1", "Fruit", "ap"}), "apple\ntwo words\n$(touch x);`y`\n");
  EXPECT_EQ(asked_, (std::vector<std::vector<std::string>>{{"Fruit"}}));
  EXPECT_EQ(asked_host_, "h1");
}

}  // namespace
}  // namespace loom
