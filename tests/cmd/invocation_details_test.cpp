#include "cmd/invocation_details.h"

#include <gtest/gtest.h>

#include "cmd/flags.h"

namespace loom {
namespace {

TEST(InvocationDetails, NewReadsTheGlobalFlags) {
  flags::ArgProjectID = "flag-project";
  flags::ArgAccessToken = "flag-token";
  flags::ArgAPIHost = "127.0.0.1:1";
  Details details = InvocationDetails();
  flags::ArgProjectID.clear();
  flags::ArgAccessToken.clear();
  flags::ArgAPIHost.clear();
  EXPECT_EQ(details.ProjectID, "flag-project");
  EXPECT_EQ(details.AccessToken, "flag-token");
  EXPECT_EQ(details.APIHost, "127.0.0.1:1");
}

}  // namespace
}  // namespace loom
