/*
 * Runs the diff command over files written to disk and compares it with configurations held by a
 * fake service. Each test sets what the fake stores, and for pruning what it lists, before calling
 * Diff, then checks the result, the two output streams and often the calls the fake recorded.
 * Local and stored policies are laid out differently on purpose, so an unchanged verdict shows
 * that meaning is compared and not bytes. The fake keeps its records between runs, so a test that
 * runs the command more than once clears the calls or replaces the fake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/call_error.h"
#include "cmd/commands.h"
#include "support/batch_command_test.h"
#include "support/status_marks.h"

namespace loom {
namespace {

using test::BatchCommandTest;
using test::BatchOutcome;
using test::kCreate;
using test::kOk;
using test::kProject;
using test::kSkipFirst;
using test::kSkipSecond;
using test::kUnchanged;
using test::kUpdate;
using test::kWouldDelete;

// A policy in the layout a person might write; `stored` gives the compact
// layout the platform might return instead.
std::string Policy(const std::string& name, int attempts, bool stored = false) {
  // Besides having no spaces, this form puts timeout before attempts, the reverse of the local
  // form. With equal attempts the two must still compare as unchanged.
  if (stored) {
    return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name +
           R"("},"specVersion":"v1","spec":{"timeout":60000000000,"attempts":)" + std::to_string(attempts) +
           "}}";
  }
  return "{\"specVersion\": \"v1\", \"kind\": \"PolicyChargeExpiry\",\n \"metadata\": {\"name\": \"" + name +
         "\"},\n \"spec\": {\"attempts\": " + std::to_string(attempts) + ", \"timeout\": 60000000000}}\n";
}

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

class DiffTest : public BatchCommandTest {
 protected:
  // Left out, the options keep pruning off; the prune tests pass their own.
  BatchOutcome Diff(std::vector<std::string> files, DiffOptions options = {}) {
    return Run("diff", &DiffSelectedFiles, std::move(options), std::move(files));
  }
};

// The diff goes to standard output and the status lines to standard error;
// a difference of any kind makes the exit status 1.
TEST_F(DiffTest, PrintsOneDiffPerChangedDocument) {
  const std::string same = Write("same.json", Policy("same", 2));
  const std::string changed = Write("changed.json", Policy("changed", 3));
  const std::string project = Write("project.json", kProject);
  const std::string added = Write("added.json", Policy("added", 2));
  // "changed" is stored with 2 attempts against 3 in its file, and "added" has no entry, which is
  // what makes it a create.
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)},
                   {"PolicyChargeExpiry/changed", Policy("changed", 2, true)}};

  BatchOutcome outcome = Diff({same, changed, project, added});
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  // A difference is not an error: the result holds a success while the status alone reports 1.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + same + "\n" + kOk + changed + "\n" + kSkipFirst + project +
                             "\n" + kOk + added + "\n" + "Comparing with stored configs:\n" + kUnchanged +
                             same + "\n" + kUpdate + changed + "\n" + kSkipSecond + project + "\n" + kCreate +
                             added + "\n");
  // Both sides are printed in a normal form that fills in fields the file leaves out, such as
  // projectId and labels. That makes 21 lines, all of them added because nothing is stored.
  const std::string added_lines =
      "+{\n+  \"kind\": \"PolicyChargeExpiry\",\n+  \"metadata\": {\n+    \"projectId\": \"\",\n"
      "+    \"name\": \"added\",\n+    \"displayName\": \"\",\n+    \"description\": \"\",\n"
      "+    \"annotations\": null,\n+    \"labels\": null,\n+    \"disabled\": false\n+  },\n"
      "+  \"specVersion\": \"v1\",\n+  \"selector\": {\n+    \"priority\": 0,\n+    \"expressions\": null\n"
      "+  },\n+  \"spec\": {\n+    \"timeout\": 60000000000,\n+    \"attempts\": 2\n+  }\n+}\n";
  EXPECT_EQ(outcome.out, "--- PolicyChargeExpiry/changed\n+++ " + changed + "\n" + kAttemptsHunk +
                             "--- PolicyChargeExpiry/added (not stored)\n+++ " + added +
                             "\n@@ -0,0 +1,21 @@\n" + added_lines);
  // The project document is skipped without a fetch, while the unchanged one has to be fetched to
  // be compared.
  EXPECT_EQ(fake_->fetched, (std::vector<std::string>{"PolicyChargeExpiry/same", "PolicyChargeExpiry/changed",
                                                      "PolicyChargeExpiry/added"}));
  EXPECT_TRUE(fake_->applied.empty());
}

TEST_F(DiffTest, NothingChangedSucceedsWithNoDiff) {
  const std::string same = Write("same.json", Policy("same", 2));
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)}};
  BatchOutcome outcome = Diff({same});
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
    // A fresh fake for each case keeps the count of fetches below from adding up across cases.
    fake_ = std::make_shared<test::FakeConfigState>();
    const std::string a = Write("a.json", Policy("a", 2));
    const std::string b = Write("b.json", Policy("b", 2));
    const std::string d = Write("d.json", Policy("d", 2));
    // "a" is stored with 3 attempts against 2 in its file, so the run has already found a
    // difference when "b" fails; the error must still be what it returns.
    fake_->stored = {{"PolicyChargeExpiry/a", Policy("a", 3, true)}, {"PolicyChargeExpiry/b", c.answer}};
    BatchOutcome outcome = Diff({a, b, d});
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message, "failed to compare file: " + b + " error: " + c.message);
    // The two fetches are "a" and "b"; "d" is never asked for.
    EXPECT_EQ(fake_->fetched.size(), 2u);
  }
}

TEST_F(DiffTest, AnInvalidFileStopsTheRunBeforeAnyCall) {
  // The capital letter makes the name invalid, since names must be lower case.
  const std::string bad = Write("bad.json", Policy("Bad", 2));
  BatchOutcome outcome = Diff({bad});
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message, "no configs have been compared due to validation errors");
  // Validation of the files comes before the service is opened, so a failure there leaves no trace
  // on the fake.
  EXPECT_TRUE(fake_->opened.empty());
  EXPECT_EQ(outcome.out, "");
}

// With --prune, a stored configuration that no document names is announced
// after the documents and shown as all removed; it alone makes the status 1.
// One gone by the time it is fetched keeps its line and shows no diff.
TEST_F(DiffTest, PruneShowsWhatWouldBeDeletedAsRemoved) {
  const std::string same = Write("same.json", Policy("same", 2));
  // "old" is both stored and listed, so it can be shown. "gone" is only listed below, which stands
  // for an item deleted between the listing and its fetch.
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)},
                   {"PolicyChargeExpiry/old", Policy("old", 4, true)}};
  // "same" is listed too but is named by a local file, so it is kept. The other two are announced
  // in listing order, not sorted.
  fake_->listed = {{"PolicyChargeExpiry", test::Listing("PolicyChargeExpiry", {"old", "same", "gone"})}};
  BatchOutcome outcome = Diff({same}, DiffOptions{.prune = true});
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + same + "\nComparing with stored configs:\n" + kUnchanged +
                             same + "\n" + test::kPruneScope + "PolicyChargeExpiry" + test::kDocumentKinds +
                             kWouldDelete + "PolicyChargeExpiry/old\n" + kWouldDelete +
                             "PolicyChargeExpiry/gone\n");
  // The mirror of a create: all 21 lines of the normal form are removed and the new side is
  // "+0,0". There is no local file, so both headers carry the stored key.
  EXPECT_EQ(
      outcome.out,
      "--- PolicyChargeExpiry/old\n+++ PolicyChargeExpiry/old (pruned)\n@@ -1,21 +0,0 @@\n"
      "-{\n-  \"kind\": \"PolicyChargeExpiry\",\n-  \"metadata\": {\n-    \"projectId\": \"\",\n"
      "-    \"name\": \"old\",\n-    \"displayName\": \"\",\n-    \"description\": \"\",\n"
      "-    \"annotations\": null,\n-    \"labels\": null,\n-    \"disabled\": false\n-  },\n"
      "-  \"specVersion\": \"v1\",\n-  \"selector\": {\n-    \"priority\": 0,\n-    \"expressions\": null\n"
      "-  },\n-  \"spec\": {\n-    \"timeout\": 60000000000,\n-    \"attempts\": 4\n-  }\n-}\n");
  // The listing comes before the first document is compared, and pruned items are fetched only
  // after the documents.
  EXPECT_EQ(fake_->calls,
            (std::vector<std::string>{"List PolicyChargeExpiry", "Get PolicyChargeExpiry/same",
                                      "Get PolicyChargeExpiry/old", "Get PolicyChargeExpiry/gone"}));

  // Without --prune the same folder matches the project.
  fake_->calls.clear();
  // The fake still holds its listing, so the missing List call below shows that the option, and
  // not the data, decides whether pruning happens.
  BatchOutcome plain = Diff({same});
  ASSERT_TRUE(plain.result) << plain.result.error().message;
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "");
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"Get PolicyChargeExpiry/same"}));
}

TEST_F(DiffTest, APrunedDocumentThatCannotBeShownEndsTheRun) {
  const std::string same = Write("same.json", Policy("same", 2));
  fake_->stored = {{"PolicyChargeExpiry/same", Policy("same", 2, true)},
                   {"PolicyChargeExpiry/odd\n", std::string("<html>")}};
  fake_->listed = {{"PolicyChargeExpiry", test::Listing("PolicyChargeExpiry", {"odd\n"})}};
  BatchOutcome outcome = Diff({same}, DiffOptions{.prune = true});
  ASSERT_FALSE(outcome.result);
  // With no file to name, the message says "config" and gives the key, where a failed document
  // says "file" and gives the path.
  EXPECT_EQ(
      outcome.result.error().message,
      "failed to compare config: PolicyChargeExpiry/odd\\u000a error: invalid JSON at line 1, column 1: "
      "invalid value");
  // "same" is unchanged and the pruned item fails before its diff is printed, so nothing reaches
  // standard output.
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace loom
