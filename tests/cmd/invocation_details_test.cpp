/*
 * Checks how InvocationDetails turns a run's global flags and settings into connection details.
 * Each test builds a RunContext with ContextWith and inspects either the Details or the error
 * message. Flags come before file values, which fill in what the flags leave unset.
 */
#include "cmd/invocation_details.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace loom {
namespace {

// The store has its environment switched off and a lookup that finds nothing, so values can come
// only from the flags or from file_values, whose keys the tests give in lower case.
RunContext ContextWith(GlobalOptions global, SettingsMap file_values = {}) {
  return RunContext{.global = std::move(global),
                    .settings = SettingsStore(std::move(file_values), false, [](const std::string&) {
                      return std::optional<std::string>();
                    })};
}

TEST(InvocationDetails, ReadsTheGlobalFlagsBeforeTheSettings) {
  Expected<Details> details = InvocationDetails(
      ContextWith({.ArgProjectID = "flag-project",
                   .ArgAccessToken = "flag-token",
                   .ArgAPIHost = "127.0.0.1:1",
                   .ArgRequestTimeout = "250ms",
                   .ArgParallelism = 3},
                  {{"projectid", "file-project"}, {"accesstoken", "file-token"}, {"parallelism", "5"}}));
  ASSERT_TRUE(details) << details.error().message;
  EXPECT_EQ(details->ProjectID, "flag-project");
  EXPECT_EQ(details->AccessToken, "flag-token");
  EXPECT_EQ(details->APIHost, "127.0.0.1:1");
  EXPECT_EQ(details->RequestTimeout, std::chrono::milliseconds(250));
  EXPECT_EQ(details->Parallelism, 3);

  // The same file values with no flags: parallelism is now 5, where the flag gave 3 above.
  Expected<Details> from_file = InvocationDetails(
      ContextWith({}, {{"projectid", "file-project"}, {"accesstoken", "file-token"}, {"parallelism", "5"}}));
  ASSERT_TRUE(from_file) << from_file.error().message;
  EXPECT_EQ(from_file->Parallelism, 5);
  EXPECT_EQ(from_file->ProjectID, "file-project");
  EXPECT_EQ(from_file->AccessToken, "file-token");
}

TEST(InvocationDetails, RefusesARequestTimeoutThatIsNoDuration) {
  // The message must quote the refused text and name the flag.
  Expected<Details> refused = InvocationDetails(ContextWith({.ArgRequestTimeout = "soon"}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error().message,
      "invalid --request-timeout \"soon\": expected a duration such as 30s, 1m30s or 500ms, or 0 for no "
      "deadline");
}

}  // namespace
}  // namespace loom
