#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/call_error.h"
#include "cmd/commands.h"
#include "json/base64.h"
#include "support/batch_command_test.h"
#include "support/status_marks.h"

namespace loom {
namespace {

using test::BatchCommandTest;
using test::BatchOutcome;
using test::kApplied;
using test::kDeleted;
using test::kFail;
using test::kOk;
using test::kProject;
using test::kSkipFirst;
using test::kSkipSecond;
using test::kWouldDelete;

// A valid policy in a layout of its own: keys out of order, uneven spaces,
// characters the written form would escape, and a final line feed. Only an
// untouched copy of these bytes matches what the file holds.
std::string Policy(const std::string& name) {
  return "{ \"specVersion\":\"v1\",  \"kind\": \"PolicyChargeExpiry\",\n\t\"metadata\": {\"name\": \"" +
         name +
         "\", \"description\": \"<b> & caf\u00e9\"},\n"
         "  \"spec\": {\"attempts\": 2, \"timeout\": 60000000000}, \"selector\": {\"priority\": 5}}\n";
}

class ApplyTest : public BatchCommandTest {
 protected:
  // Runs apply over `files` against the fake.
  BatchOutcome Apply(std::vector<std::string> files) {
    return Run("apply", &ApplySelectedFiles, options_, std::move(files));
  }

  ApplyOptions options_;
};

TEST_F(ApplyTest, OneInvalidFileStopsTheRunBeforeTheServiceIsOpened) {
  const std::string one = Write("one.json", Policy("one"));
  const std::string two = Write("two.json", Policy("Two"));  // a name must be lower case
  const std::string three = Write("three.json", Policy("three"));

  BatchOutcome outcome = Apply({one, two, three});
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message, "no configs have been applied due to validation errors");
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + one + "\n" + kFail + two + "\n" +
                             "\t\tDefinition.MetaData.Name - Name must be a lowercase string\n" + kOk +
                             three + "\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(fake_->opened.empty());
  EXPECT_TRUE(fake_->applied.empty());
}

// The files go out in the order they were selected, not sorted, each as the
// exact bytes on disk; a path given twice is sent twice.
TEST_F(ApplyTest, SendsEachFileAsItsBytesInSelectionOrder) {
  const std::string b = Write("b.json", Policy("bravo"));
  const std::string a = Write("a.json", Policy("alpha"));
  const std::string c = Write("c.json", Policy("charlie"));
  context_.global.ArgProjectID = "proj-7";
  context_.global.ArgAccessToken = "tok-7";
  context_.global.ArgAPIHost = "127.0.0.1:9";

  BatchOutcome outcome = Apply({c, a, b, a});
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + c + "\n" + kOk + a + "\n" + kOk + b + "\n" + kOk + a + "\n" +
                             "Applying configs:\n" + kApplied + c + "\n" + kApplied + a + "\n" + kApplied +
                             b + "\n" + kApplied + a + "\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(fake_->applied,
            (std::vector<std::string>{Policy("charlie"), Policy("alpha"), Policy("bravo"), Policy("alpha")}));
  ASSERT_EQ(fake_->opened.size(), 1u);
  EXPECT_EQ(fake_->opened[0].ProjectID, "proj-7");
  EXPECT_EQ(fake_->opened[0].AccessToken, "tok-7");
  EXPECT_EQ(fake_->opened[0].APIHost, "127.0.0.1:9");
}

// Only bytes that were validated are sent: a file edited between the two
// phases is refused, and a file gone by then ends the run with the read
// error; the files before it stay sent and nothing after it goes out.
TEST_F(ApplyTest, SendsOnlyTheBytesThatWereValidated) {
  const struct {
    const char* what;
    bool remove;
    std::string edit;
    const char* verb;
    const char* error;  // B stands for b.json's path
  } cases[] = {
      {"edited, still valid", false, Policy("bravo") + " ", "apply", "file changed after it was validated"},
      {"edited, now invalid", false, "not checked again", "apply", "file changed after it was validated"},
      {"removed", true, "", "read", "open B: no such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_ = std::make_shared<test::FakeConfigState>();
    const std::string a = Write("a.json", Policy("alpha"));
    const std::string b = Write("b.json", Policy("bravo"));
    const std::string d = Write("d.json", Policy("delta"));
    fake_->on_open = [&] {
      if (c.remove) {
        std::filesystem::remove(b);
      } else {
        Write("b.json", c.edit);
      }
    };

    BatchOutcome outcome = Apply({a, b, d});
    ASSERT_FALSE(outcome.result);
    std::string reason = c.error;
    if (auto at = reason.find('B'); at != std::string::npos) reason.replace(at, 1, b);
    EXPECT_EQ(outcome.result.error().message,
              std::string("failed to ") + c.verb + " file: " + b + " error: " + reason);
    EXPECT_EQ(outcome.err, "Validating:\n" + kOk + a + "\n" + kOk + b + "\n" + kOk + d + "\n" +
                               "Applying configs:\n" + kApplied + a + "\n");
    EXPECT_EQ(fake_->applied, std::vector<std::string>{Policy("alpha")});
  }
}

// The first refusal or call error ends the run with the platform's own words;
// what was sent before it stays sent and nothing after it goes out.
TEST_F(ApplyTest, TheFirstRefusalStopsTheRun) {
  const std::string one = Write("1.json", Policy("one"));
  const std::string two = Write("2.json", Policy("two"));
  const std::string three = Write("3.json", Policy("three"));
  const struct {
    const char* name;
    Expected<ConfigurationResult> answer;
    std::string reason;
  } cases[] = {
      {"refused", ConfigurationResult{false, "connector limit reached"}, "connector limit reached"},
      {"refused without a reason", ConfigurationResult{false, ""}, ""},
      // The platform's words are its own text: a line feed or escape in
      // them is spelled out, as in every line loom prints.
      {"refused with controls", ConfigurationResult{false, "no\n\t\u2705  OK\tx\x1b[2J"},
       "no\\u000a\\u0009\u2705  OK\\u0009x\\u001b[2J"},
      {"call error", Unexpected(Error("rpc error: code = Unavailable desc = connection reset", 14)),
       "rpc error: code = Unavailable desc = connection reset"},
  };
  for (const auto& c : cases) {
    fake_ = std::make_shared<test::FakeConfigState>();
    fake_->apply_answers = {ConfigurationResult{true, ""}, c.answer};
    BatchOutcome outcome = Apply({one, two, three});
    ASSERT_FALSE(outcome.result) << c.name;
    EXPECT_EQ(outcome.result.error().message, "failed to apply file: " + two + " error: " + c.reason)
        << c.name;
    EXPECT_EQ(outcome.err, "Validating:\n" + kOk + one + "\n" + kOk + two + "\n" + kOk + three + "\n" +
                               "Applying configs:\n" + kApplied + one + "\n")
        << c.name;
    EXPECT_EQ(fake_->applied, (std::vector<std::string>{Policy("one"), Policy("two")})) << c.name;
  }
}

TEST_F(ApplyTest, ProjectDocumentsAreSkippedInBothPhases) {
  const std::string project = Write("project.json", kProject);
  const std::string other = Write("other.json", kProject);
  const std::string policy = Write("policy.json", Policy("alpha"));

  // A path listed twice is skipped twice.
  BatchOutcome mixed = Apply({project, policy, project});
  ASSERT_TRUE(mixed.result) << mixed.result.error().message;
  EXPECT_EQ(mixed.err, "Validating:\n" + kSkipFirst + project + "\n" + kOk + policy + "\n" + kSkipFirst +
                           project + "\n" + "Applying configs:\n" + kSkipSecond + project + "\n" + kApplied +
                           policy + "\n" + kSkipSecond + project + "\n");
  EXPECT_EQ(fake_->applied, std::vector<std::string>{Policy("alpha")});

  // Nothing but project documents: the service is opened, nothing is sent.
  fake_ = std::make_shared<test::FakeConfigState>();
  BatchOutcome only = Apply({project, other});
  ASSERT_TRUE(only.result) << only.result.error().message;
  EXPECT_EQ(only.err, "Validating:\n" + kSkipFirst + project + "\n" + kSkipFirst + other + "\n" +
                          "Applying configs:\n" + kSkipSecond + project + "\n" + kSkipSecond + other + "\n");
  EXPECT_EQ(fake_->opened.size(), 1u);
  EXPECT_TRUE(fake_->applied.empty());
}

TEST_F(ApplyTest, AServiceThatCannotBeOpenedEndsTheRunUnchanged) {
  const std::string a = Write("a.json", Policy("alpha"));
  fake_->open_error = Error("dial 127.0.0.1:9: connection refused");

  BatchOutcome outcome = Apply({a});
  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message, "dial 127.0.0.1:9: connection refused");
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + a + "\n" + "Applying configs:\n");
  EXPECT_TRUE(fake_->applied.empty());
}

// A dry run compares instead of sending: what is stored decides each line,
// and the run succeeds whatever would change.
TEST_F(ApplyTest, ADryRunReportsEachDocumentAndSendsNothing) {
  const std::string same = Write("same.json", Policy("same"));
  const std::string changed = Write("changed.json", Policy("changed"));
  const std::string project = Write("project.json", kProject);
  const std::string added = Write("added.json", Policy("added"));
  // The stored copy of "same" is laid out otherwise but means the same.
  fake_->stored = {
      {"PolicyChargeExpiry/same",
       R"({"kind":"PolicyChargeExpiry","metadata":{"name":"same","description":"\u003cb\u003e \u0026 caf\u00e9"},)"
       R"("specVersion":"v1","selector":{"priority":5},"spec":{"timeout":60000000000,"attempts":2}})"},
      {"PolicyChargeExpiry/changed",
       R"({"kind":"PolicyChargeExpiry","metadata":{"name":"changed"},"specVersion":"v1",)"
       R"("spec":{"timeout":60000000000,"attempts":3}})"}};
  options_.dryRun = true;

  BatchOutcome outcome = Apply({same, changed, project, added});
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.err, "Validating:\n" + kOk + same + "\n" + kOk + changed + "\n" + kSkipFirst + project +
                             "\n" + kOk + added + "\n" + "Comparing with stored configs:\n" +
                             "\t\u2705  unchanged\t" + same + "\n" + "\t\U0001F504  would update\t" +
                             changed + "\n" + kSkipSecond + project + "\n" + "\t\u2795  would create\t" +
                             added + "\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(fake_->applied.empty());
  EXPECT_EQ(fake_->fetched, (std::vector<std::string>{"PolicyChargeExpiry/same", "PolicyChargeExpiry/changed",
                                                      "PolicyChargeExpiry/added"}));
}

// The items of the lines that begin with `mark`, in order.
std::vector<std::string> ItemsAfter(const std::string& mark, const std::string& lines) {
  std::vector<std::string> items;
  for (size_t at = lines.find(mark); at != std::string::npos; at = lines.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    items.push_back(lines.substr(start, lines.find('\n', start) - start));
  }
  return items;
}

// The platform's answer may quote what it was sent: a value read for a
// reference is masked in it, in a refusal as in a call error.
TEST_F(ApplyTest, ARefusalThatQuotesAResolvedValueHasItMasked) {
  ::setenv("LOOM_SECRET_APPLY_TEST_KEY", R"({"apiKey":"sk-quoted-1f3b"})", 1);
  const std::string doc =
      Write("stripe.json",
            R"({"kind":"Connector","metadata":{"name":"s"},"specVersion":"v1","selector":{"priority":1},)"
            R"("spec":{"library":"stripe","configuration":"${env:LOOM_SECRET_APPLY_TEST_KEY}"}})");
  const struct {
    Expected<ConfigurationResult> answer;
    std::string error;
  } cases[] = {
      {ConfigurationResult{false, "bad key sk-quoted-1f3b in eyJhcGlLZXkiOiJzay1xdW90ZWQtMWYzYiJ9"},
       "bad key (secret) in (secret)"},
      {Unexpected(Error("rpc error: code = Internal desc = sk-quoted-1f3b", 13)),
       "rpc error: code = Internal desc = (secret)"},
  };
  for (const auto& c : cases) {
    fake_->apply_answers = {c.answer};
    BatchOutcome outcome = Apply({doc});
    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message, "failed to apply file: " + doc + " error: " + c.error);
  }
  ASSERT_EQ(fake_->applied.size(), 2u);
  EXPECT_NE(fake_->applied[0].find("eyJhcGlLZXkiOiJzay1xdW90ZWQtMWYzYiJ9"), std::string::npos);
  ::unsetenv("LOOM_SECRET_APPLY_TEST_KEY");
}

// References are resolved in every document that holds one, also where a
// connector's Base64 payload hides it, and escapes are undone there; a
// document without one goes out as the very bytes validated.
TEST_F(ApplyTest, EveryReferenceIsResolvedAndOtherDocumentsGoOutAsValidated) {
  ::setenv("LOOM_SECRET_APPLY_TEST_KEY", "sk-MARK", 1);
  auto stripe = [](const std::string& name, const std::string& api_key) {
    return R"({"kind":"Connector","metadata":{"name":")" + name +
           R"("},"specVersion":"v1","selector":{"priority":1},"spec":{"library":"stripe","configuration":")" +
           Base64Encode(R"({"apiKey":")" + api_key + R"("})") + "\"}}";
  };
  const std::vector<std::string> files = {
      Write("plain.json", stripe("plain", "sk-plain")), Write("policy.json", Policy("alpha")),
      Write("hidden.json", stripe("hidden", "${env:LOOM_SECRET_APPLY_TEST_KEY}")),
      Write("escaped.json", stripe("escaped", "$${sk"))};

  BatchOutcome outcome = Apply(files);
  ::unsetenv("LOOM_SECRET_APPLY_TEST_KEY");
  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(fake_->applied,
            (std::vector<std::string>{stripe("plain", "sk-plain"), Policy("alpha"),
                                      stripe("hidden", "sk-MARK"), stripe("escaped", "${sk")}));
}

class PruneTest : public ApplyTest {
 protected:
  void SetUp() override {
    one_ = Write("one.json", Policy("one"));
    two_ = Write("two.json", Policy("two"));
    project_ = Write("project.json", kProject);
    fake_->listed = {
        {"PolicyChargeExpiry", test::Listing("PolicyChargeExpiry", {"one", "gone", "two", "old"})}};
    options_.prune = true;
  }

  std::string one_, two_, project_;
};

// What a dry run announces is what the run then deletes, and the deletes
// come only after every document is applied.
TEST_F(PruneTest, TheRunDeletesWhatTheDryRunAnnounced) {
  const std::string kScope = test::kPruneScope + "PolicyChargeExpiry" + test::kDocumentKinds;
  options_.dryRun = true;
  BatchOutcome dry = Apply({one_, project_, two_});
  ASSERT_TRUE(dry.result) << dry.result.error().message;
  EXPECT_EQ(dry.err, "Validating:\n" + kOk + one_ + "\n" + kSkipFirst + project_ + "\n" + kOk + two_ +
                         "\nComparing with stored configs:\n\t\u2795  would create\t" + one_ + "\n" +
                         kSkipSecond + project_ + "\n\t\u2795  would create\t" + two_ + "\n" + kScope +
                         kWouldDelete + "PolicyChargeExpiry/gone\n" + kWouldDelete +
                         "PolicyChargeExpiry/old\n");
  EXPECT_TRUE(fake_->applied.empty());
  EXPECT_TRUE(fake_->deleted.empty());
  const std::vector<std::string> announced = ItemsAfter(kWouldDelete, dry.err);

  fake_->calls.clear();
  options_.dryRun = false;
  BatchOutcome run = Apply({one_, project_, two_});
  ASSERT_TRUE(run.result) << run.result.error().message;
  EXPECT_EQ(run.err, "Validating:\n" + kOk + one_ + "\n" + kSkipFirst + project_ + "\n" + kOk + two_ +
                         "\nApplying configs:\n" + kApplied + one_ + "\n" + kSkipSecond + project_ + "\n" +
                         kApplied + two_ + "\n" + kScope + kDeleted + "PolicyChargeExpiry/gone\n" + kDeleted +
                         "PolicyChargeExpiry/old\n");
  EXPECT_EQ(fake_->deleted, announced);
  EXPECT_EQ(ItemsAfter(kDeleted, run.err), announced);
  EXPECT_EQ(fake_->calls,
            (std::vector<std::string>{"List PolicyChargeExpiry", "Apply", "Apply",
                                      "Delete PolicyChargeExpiry/gone", "Delete PolicyChargeExpiry/old"}));
}

TEST_F(PruneTest, WithoutPruneNothingIsListedOrDeleted) {
  options_.prune = false;
  BatchOutcome run = Apply({one_, two_});
  ASSERT_TRUE(run.result) << run.result.error().message;
  EXPECT_EQ(run.err, "Validating:\n" + kOk + one_ + "\n" + kOk + two_ + "\nApplying configs:\n" + kApplied +
                         one_ + "\n" + kApplied + two_ + "\n");
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"Apply", "Apply"}));
}

// A set over the limit is refused once the service is open, before any
// document is sent; a dry run refuses it alike.
TEST_F(PruneTest, ASetOverTheLimitIsRefusedBeforeAnythingIsApplied) {
  options_.pruneLimit = 1;
  for (bool dry_run : {false, true}) {
    SCOPED_TRACE(dry_run ? "dry run" : "run");
    fake_->calls.clear();
    options_.dryRun = dry_run;
    BatchOutcome run = Apply({one_, two_});
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error().message,
              "pruning would delete 2 configurations, more than --prune-limit 1 allows");
    EXPECT_EQ(run.err, "Validating:\n" + kOk + one_ + "\n" + kOk + two_ + "\n" +
                           (dry_run ? "Comparing with stored configs:\n" : "Applying configs:\n"));
    EXPECT_EQ(fake_->calls, (std::vector<std::string>{"List PolicyChargeExpiry"}));
  }
}

TEST_F(PruneTest, TheFirstRefusedDeleteStopsTheRun) {
  const struct {
    const char* name;
    Expected<ConfigurationResult> answer;
    std::string error;
  } cases[] = {
      {"refused", ConfigurationResult{false, "in use by\na pool"},
       "failed to delete config: PolicyChargeExpiry/gone error: in use by\\u000aa pool"},
      {"call error", Unexpected(CallError(14, "connection reset")),
       "failed to delete config: PolicyChargeExpiry/gone error: rpc error: code = Unavailable desc = "
       "connection "
       "reset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->deleted.clear();
    fake_->delete_answers = {c.answer};
    BatchOutcome run = Apply({one_, two_});
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error().message, c.error);
    EXPECT_EQ(run.err, "Validating:\n" + kOk + one_ + "\n" + kOk + two_ + "\nApplying configs:\n" + kApplied +
                           one_ + "\n" + kApplied + two_ + "\n" + test::kPruneScope + "PolicyChargeExpiry" +
                           test::kDocumentKinds);
    EXPECT_EQ(fake_->deleted, (std::vector<std::string>{"PolicyChargeExpiry/gone"}));
  }
}

// A run that stops at a document deletes nothing: the folder was not applied.
TEST_F(PruneTest, ARefusedDocumentDeletesNothing) {
  fake_->apply_answers = {ConfigurationResult{true, ""}, ConfigurationResult{false, "no"}};
  BatchOutcome run = Apply({one_, two_});
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error().message, "failed to apply file: " + two_ + " error: no");
  EXPECT_TRUE(fake_->deleted.empty());
}

// A scope that is not right is told before the files are even read.
TEST_F(PruneTest, AnUnknownKindIsRefusedBeforeAnything) {
  options_.pruneKinds = {"Conector"};
  BatchOutcome run = Apply({one_, two_});
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error().message, "unknown kind \"Conector\" for --prune-kind");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fake_->opened.empty());
}

}  // namespace
}  // namespace loom
