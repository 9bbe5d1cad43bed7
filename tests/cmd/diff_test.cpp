#include "cmd/diff.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "cli/output.h"
#include "client/call_error.h"
#include "cmd/flags.h"
#include "support/fake_config_service.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::FakeConfigState;

const std::string kOk = "\t\u2705  OK\t";
const std::string kSkipFirst = "\t\U0001F6AB  SKIP PROJECT CONFIG\t";
const std::string kSkipSecond = "\t\u274C  SKIP PROJECT CONFIG\t";
const std::string kCreate = "\t\u2795  would create\t";
const std::string kUpdate = "\t\U0001F504  would update\t";
const std::string kUnchanged = "\t\u2705  unchanged\t";

// A policy in the layout a person might write; `stored` gives the compact
// layout the platform might return instead.
std::string Policy(const std::string& name, int attempts, bool stored = false) {
  if (stored) {
    return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name +
           R"("},"specVersion":"v1","spec":{"timeout":60000000000,"attempts":)" + std::to_string(attempts) +
           "}}";
  }
  return "{\"specVersion\": \"v1\", \"kind\": \"PolicyChargeExpiry\",\n \"metadata\": {\"name\": \"" + name +
         "\"},\n \"spec\": {\"attempts\": " + std::to_string(attempts) + ", \"timeout\": 60000000000}}\n";
}

const std::string kProject =
    R"({"kind": "Project", "metadata": {"name": "p"}, "specVersion": "v1", "spec": {}})";

// The hunk a change of attempts from 2 to 3 gives, after the two header lines.
const std::string kAttemptsHunk =
    "@@ -16,6 +16,6 @@\n"
    "   },\n"
    "   \"spec\": {\n"
    "     \"timeout\": 60000000000,\n"
    "-    \"attempts\": 2\n"
    "+    \"attempts\": 3\n"
    "   }\n"
    " }\n";

struct Outcome {
  Expected<void> result;
  int status;
  std::string out;
  std::string err;
};

class DiffTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFlags(); }
  void TearDown() override { ResetFlags(); }

  static void ResetFlags() {
    flags::files.clear();
    flags::dir.clear();
    flags::recursive = false;
  }

  std::string Write(const std::string& name, const std::string& content) {
    return docs_.Write(name, content).string();
  }

  Outcome Diff(std::vector<std::string> files) {
    flags::files = std::move(files);
    Command command{.name = "diff", .use = "diff"};
    CommandRun run(command, {}, "0.0.0-test-0");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Expected<void> result = DiffSelectedFiles(run, test::FakeConfigService::Opener(fake_));
    console::Flush();
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return {std::move(result), run.ExitStatus(), std::move(out), std::move(err)};
  }

  test::TempDir docs_;
  std::shared_ptr<FakeConfigState> fake_ = std::make_shared<FakeConfigState>();
};

// The diff goes to standard output and the status lines to standard error;
// a difference of any kind makes the exit status 1.
TEST_F(DiffTest, PrintsOneDiffPerChangedDocument) {
  const std::string same = Write("same.json", Policy("same", 2));
  const std::string changed = Write("changed.json", Policy("changed", 3));
  const std::string project = Write("project.json", kProject);
  const std::string added = Write("added.json", Policy("added", 2));
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)},
                   {"PolicyChargeExpiry/changed", Policy("changed", 2, true)}};

  Outcome outcome = Diff({same, changed, project, added});
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + same + "\n" + kOk + changed + "\n" + kSkipFirst + project +
                             "\n" + kOk + added + "\n" + "Comparing with stored configs:\n" + kUnchanged +
                             same + "\n" + kUpdate + changed + "\n" + kSkipSecond + project + "\n" + kCreate +
                             added + "\n");
  const std::string added_lines =
      "+{\n+  \"kind\": \"PolicyChargeExpiry\",\n+  \"metadata\": {\n+    \"projectId\": \"\",\n"
      "+    \"name\": \"added\",\n+    \"displayName\": \"\",\n+    \"description\": \"\",\n"
      "+    \"annotations\": null,\n+    \"labels\": null,\n+    \"disabled\": false\n+  },\n"
      "+  \"specVersion\": \"v1\",\n+  \"selector\": {\n+    \"priority\": 0,\n+    \"expressions\": null\n"
      "+  },\n+  \"spec\": {\n+    \"timeout\": 60000000000,\n+    \"attempts\": 2\n+  }\n+}\n";
  EXPECT_EQ(outcome.out, "--- PolicyChargeExpiry/changed\n+++ " + changed + "\n" + kAttemptsHunk +
                             "--- PolicyChargeExpiry/added (not stored)\n+++ " + added +
                             "\n@@ -0,0 +1,21 @@\n" + added_lines);
  EXPECT_EQ(fake_->fetched, (std::vector<std::string>{"PolicyChargeExpiry/same", "PolicyChargeExpiry/changed",
                                                      "PolicyChargeExpiry/added"}));
  EXPECT_TRUE(fake_->applied.empty());
}

TEST_F(DiffTest, NothingChangedSucceedsWithNoDiff) {
  const std::string same = Write("same.json", Policy("same", 2));
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)}};
  Outcome outcome = Diff({same});
  EXPECT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + same + "\n" + "Comparing with stored configs:\n" +
                             kUnchanged + same + "\n");
}

// Errors end the run with status 255 at the file they concern; a missing item
// is no error.
TEST_F(DiffTest, ErrorsStopAtTheirFile) {
  const struct {
    const char* name;
    Expected<std::string> answer;
    std::string message;
  } cases[] = {
      {"call error", Unexpected(CallError(14, "connection reset")),
       "rpc error: code = Unavailable desc = connection reset"},
      {"stored text is no document", std::string("<html>"),
       "PolicyChargeExpiry/b: invalid JSON at line 1, column 1: invalid value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = std::make_shared<FakeConfigState>();
    const std::string a = Write("a.json", Policy("a", 2));
    const std::string b = Write("b.json", Policy("b", 2));
    const std::string d = Write("d.json", Policy("d", 2));
    fake_->stored = {{"PolicyChargeExpiry/a", Policy("a", 3, true)}, {"PolicyChargeExpiry/b", c.answer}};
    Outcome outcome = Diff({a, b, d});
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message, "failed to compare file: " + b + " error: " + c.message);
    EXPECT_EQ(fake_->fetched.size(), 2u);
  }
}

TEST_F(DiffTest, AnInvalidFileStopsTheRunBeforeAnyCall) {
  const std::string bad = Write("bad.json", Policy("Bad", 2));
  Outcome outcome = Diff({bad});
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message, "no configs have been compared due to validation errors");
  EXPECT_TRUE(fake_->opened.empty());
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace loom
