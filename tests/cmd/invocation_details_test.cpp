#include "cmd/invocation_details.h"

#include <gtest/gtest.h>

#include "cmd/flags.h"

namespace loom {
namespace {

TEST(InvocationDetails, NewReadsTheGlobalFlags) {
  flags::ArgProjectID = "flag-project";
  flags::ArgAccessToken = "flag-token";
  flags::ArgAPIHost = "127.0.0.1:1";
  flags::ArgRequestTimeout = "250ms";
  Expected<Details> details = InvocationDetails();
  flags::ArgRequestTimeout = "soon";
  Expected<Details> refused = InvocationDetails();
  flags::ArgProjectID.clear();
  flags::ArgAccessToken.clear();
  flags::ArgAPIHost.clear();
  flags::ArgRequestTimeout.clear();
  ASSERT_TRUE(details) << details.error().message;
  EXPECT_EQ(details->ProjectID, "flag-project");
  EXPECT_EQ(details->AccessToken, "flag-token");
  EXPECT_EQ(details->APIHost, "127.0.0.1:1");
  EXPECT_EQ(details->RequestTimeout, std::chrono::milliseconds(250));
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error().message,
      "invalid --request-timeout \"soon\": expected a duration such as 30s, 1m30s or 500ms, or 0 for no "
      "deadline");
}

}  // namespace
}  // namespace loom
