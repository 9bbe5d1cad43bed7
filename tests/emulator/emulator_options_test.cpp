/*
 * Checks how a list of command-line strings becomes an EmulatorOptions value or an error. Each
 * test hands ParseEmulatorOptions a literal list, with no program name in front, and compares
 * either the parsed fields or the exact error message. Lists meant to succeed name both
 * --project-id and --access-token, because parsing fails when either is absent.
 */
#include "emulator_options.h"

#include <gtest/gtest.h>

namespace loom::emulator {
namespace {

TEST(EmulatorOptions, ReadsEveryFlagInBothForms) {
  // The empty string after --access-token is a value in its own right, so the flag counts as given
  // although its text is empty.
  auto options = ParseEmulatorOptions({"--port", "0", "--project-id=p", "--access-token", "", "--data-dir",
                                       "/d", "--refuse-apply-after", "2", "--fail-with", "ResourceExhausted",
                                       "--fail-after=3", "--refuse-delete-after=1"});
  ASSERT_TRUE(options) << options.error().message;
  EXPECT_EQ(options->port, 0);
  EXPECT_EQ(options->project_id, "p");
  EXPECT_EQ(options->access_token, "");
  EXPECT_EQ(options->data_dir, "/d");
  EXPECT_EQ(options->refuse_apply_after, 2);
  // The status is given by name here and by number at the end of the test; both end up as the
  // numeric gRPC code, ResourceExhausted being 8.
  EXPECT_EQ(options->fail_with, 8);
  EXPECT_EQ(options->fail_after, 3);
  EXPECT_EQ(options->refuse_delete_after, 1);
  EXPECT_EQ(ParseEmulatorOptions({"--project-id=p", "--access-token=t", "--fail-with=14"})->fail_with, 14);
}

TEST(EmulatorOptions, ReadsTheScriptedAnswers) {
  // --verify-without-detail and --gzip-answers take no value: the element after each of them is
  // already the next flag.
  auto options = ParseEmulatorOptions(
      {"--project-id=p", "--access-token=t", "--ping-reply", "health check", "--verify-without-detail",
       "--verify-failure-type=42", "--gzip-answers", "--stall-after", "2", "--fail-get", "a", "--stall-get=b",
       "--answer-delay", "50ms", "--answer-delay-jitter=1.5s", "--max-connection-age=50"});
  ASSERT_TRUE(options) << options.error().message;
  EXPECT_EQ(options->ping_reply, "health check");
  EXPECT_TRUE(options->verify_without_detail);
  EXPECT_EQ(options->verify_failure_type, 42);
  EXPECT_TRUE(options->gzip_answers);
  EXPECT_EQ(options->stall_after, 2);
  // The age is a bare number of milliseconds, while the two delays carry a unit in their text, so
  // 1.5s becomes 1500 ms.
  EXPECT_EQ(options->max_connection_age_ms, 50);
  EXPECT_EQ(options->fail_get, "a");
  EXPECT_EQ(options->stall_get, "b");
  EXPECT_EQ(options->answer_delay, std::chrono::milliseconds(50));
  EXPECT_EQ(options->answer_delay_jitter, std::chrono::milliseconds(1500));
  auto plain = ParseEmulatorOptions({"--project-id=p", "--access-token=t"});
  // A plain string could not be tested for truth, so this field is optional: an unset reply
  // differs from an empty one.
  EXPECT_FALSE(plain->ping_reply);
  EXPECT_FALSE(plain->verify_without_detail);
  EXPECT_FALSE(plain->verify_failure_type);
  EXPECT_FALSE(plain->gzip_answers);
  EXPECT_FALSE(plain->stall_after);
  EXPECT_FALSE(plain->max_connection_age_ms);
  EXPECT_FALSE(plain->fail_get);
  EXPECT_FALSE(plain->stall_get);
  EXPECT_EQ(plain->answer_delay, std::chrono::nanoseconds(0));
  EXPECT_EQ(plain->answer_delay_jitter, std::chrono::nanoseconds(0));
}

TEST(EmulatorOptions, ReadsTheTlsFilesTogether) {
  auto options =
      ParseEmulatorOptions({"--project-id=p", "--access-token=t", "--tls-cert", "s.pem", "--tls-key=s.key"});
  ASSERT_TRUE(options) << options.error().message;
  EXPECT_EQ(options->tls_cert, "s.pem");
  EXPECT_EQ(options->tls_key, "s.key");
  // Leaving out both files is accepted and gives empty paths; one without the other is an error,
  // as the next test shows.
  auto plain = ParseEmulatorOptions({"--project-id=p", "--access-token=t"});
  EXPECT_EQ(plain->tls_cert, "");
  EXPECT_EQ(plain->tls_key, "");
}

TEST(EmulatorOptions, RefusesBadCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // From the third row on, the list names both required flags, so that the fault under test is not
  // hidden by the message about a missing one. A number must fill the whole value, hence 12x
  // fails, and -5ms is read as the value of its flag although it starts with a dash.
  const Case cases[] = {
      {{"--access-token", "t"}, "--project-id is required"},
      {{"--project-id", "p"}, "--access-token is required"},
      {{"--project-id", "p", "--access-token", "t", "--port", "70000"}, "invalid value 70000 for --port"},
      {{"--project-id", "p", "--access-token", "t", "--port", "12x"}, "invalid value 12x for --port"},
      {{"--project-id", "p", "--access-token", "t", "--fail-with", "Broken"},
       "unknown status code Broken for --fail-with"},
      {{"--project-id", "p", "--access-token", "t", "--verbose"}, "unknown flag --verbose"},
      {{"--project-id", "p", "--access-token", "t", "--answer-delay", "-5ms"},
       "invalid duration -5ms for --answer-delay"},
      {{"--project-id", "p", "--access-token", "t", "--answer-delay-jitter", "soon"},
       "invalid duration soon for --answer-delay-jitter"},
      {{"--project-id", "p", "--access-token"}, "flag needs a value: --access-token"},
      {{"--project-id", "p", "--access-token", "t", "--tls-cert", "s.pem"},
       "--tls-cert and --tls-key go together"},
      {{"--project-id", "p", "--access-token", "t", "--tls-key", "s.key"},
       "--tls-cert and --tls-key go together"},
      {{"--project-id", "p", "--access-token", "t", "--max-connection-age", "0"},
       "invalid value 0 for --max-connection-age"},
  };
  for (const Case& c : cases) {
    auto options = ParseEmulatorOptions(c.args);
    // The label is the expected message, because a parse that wrongly succeeds has no error to
    // print.
    ASSERT_FALSE(options) << c.error;
    EXPECT_EQ(options.error().message, c.error);
  }
}

}  // namespace
}  // namespace loom::emulator
