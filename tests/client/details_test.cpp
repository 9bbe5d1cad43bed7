#include "client/details.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/payloom_client.h"

namespace loom {
namespace {

using Settings = std::map<std::string, std::string>;

Expected<Details> TryFromSettings(const Settings& settings, const DetailsFlags& flags) {
  return NewDetails(
      [&settings](const std::string& key) {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
      },
      flags);
}

Details FromSettings(const Settings& settings, const DetailsFlags& flags) {
  Expected<Details> details = TryFromSettings(settings, flags);
  EXPECT_TRUE(details) << details.error().message;
  return details ? *details : Details{};
}

TEST(Details, BuiltInEndpointUsesPort9050) {
  EXPECT_EQ(BuiltInAPIHost(), std::string(LOOM_DEFAULT_API_HOST) + ":9050");
}

TEST(Details, FlagsOverSettingsOverBuiltInEndpoint) {
  struct Case {
    const char* name;
    Settings settings;
    DetailsFlags flags;
    Details expected;
  };
  const std::string built_in = BuiltInAPIHost();
  const Case cases[] = {
      {"nothing given", {}, {}, {"", "", built_in}},
      {"settings only",
       {{"projectID", "p1"}, {"accessToken", "t1"}, {"apiHost", "settings:1"}},
       {},
       {"p1", "t1", "settings:1"}},
      {"flags replace settings",
       {{"projectID", "p1"}, {"accessToken", "t1"}, {"apiHost", "settings:1"}},
       {"p2", "t2", "flag:2"},
       {"p2", "t2", "flag:2"}},
      {"empty flags replace nothing",
       {{"projectID", "p1"}, {"accessToken", "t1"}, {"apiHost", "settings:1"}},
       {"", "", ""},
       {"p1", "t1", "settings:1"}},
      {"empty apiHost setting falls back to the built-in endpoint",
       {{"apiHost", ""}},
       {},
       {"", "", built_in}},
      {"flags alone", {}, {"p3", "t3", "localhost:9050"}, {"p3", "t3", "localhost:9050"}},
      {"one flag among settings",
       {{"projectID", "p1"}, {"accessToken", "t1"}},
       {"", "t9", ""},
       {"p1", "t9", built_in}},
  };
  for (const Case& c : cases) {
    Details details = FromSettings(c.settings, c.flags);
    EXPECT_EQ(details.ProjectID, c.expected.ProjectID) << c.name;
    EXPECT_EQ(details.AccessToken, c.expected.AccessToken) << c.name;
    EXPECT_EQ(details.APIHost, c.expected.APIHost) << c.name;
  }
}

TEST(Details, RequestTimeoutFlagOverSettingsOverThirtySeconds) {
  using std::chrono::nanoseconds;
  struct Case {
    const char* name;
    Settings settings;
    std::string flag;
    nanoseconds expected;
  };
  const Case cases[] = {
      {"nothing given", {}, "", std::chrono::seconds(30)},
      {"empty setting", {{"requestTimeout", ""}}, "", std::chrono::seconds(30)},
      {"setting", {{"requestTimeout", "1m30s"}}, "", std::chrono::seconds(90)},
      {"flag over setting", {{"requestTimeout", "1m30s"}}, "500ms", std::chrono::milliseconds(500)},
      // Only the value that wins is read.
      {"flag over a bad setting", {{"requestTimeout", "soon"}}, "2m", std::chrono::minutes(2)},
      {"zero for no deadline", {}, "0", nanoseconds(0)},
      {"zero with a unit", {{"requestTimeout", "0s"}}, "", nanoseconds(0)},
      {"hours", {}, "1h", std::chrono::hours(1)},
      {"fraction", {}, "1.5s", std::chrono::milliseconds(1500)},
      {"microseconds", {}, "250us", std::chrono::microseconds(250)},
      {"plus sign", {}, "+5s", std::chrono::seconds(5)},
  };
  for (const Case& c : cases) {
    Details details = FromSettings(c.settings, {"", "", "", c.flag});
    EXPECT_EQ(details.RequestTimeout, c.expected) << c.name;
    EXPECT_EQ(details.GetContext().timeout, c.expected) << c.name;
  }
}

TEST(Details, RequestTimeoutThatIsNoDurationIsRefused) {
  const std::string expected = ": expected a duration such as 30s, 1m30s or 500ms, or 0 for no deadline";
  const std::string negative = ": a request timeout cannot be negative; 0 means no deadline";
  struct Case {
    Settings settings;
    std::string flag;
    std::string error;
  };
  const Case cases[] = {
      {{}, "soon", "invalid --request-timeout \"soon\"" + expected},
      {{}, "30", "invalid --request-timeout \"30\"" + expected},
      {{}, "30 s", "invalid --request-timeout \"30 s\"" + expected},
      {{}, "1d", "invalid --request-timeout \"1d\"" + expected},
      {{}, "s", "invalid --request-timeout \"s\"" + expected},
      {{}, "-1s", "invalid --request-timeout \"-1s\"" + negative},
      // Past what a signed 64-bit count of nanoseconds holds.
      {{}, "3000000h", "invalid --request-timeout \"3000000h\"" + expected},
      {{}, "5s\x1b[2J", "invalid --request-timeout \"5s\\x1b[2J\"" + expected},
      {{{"requestTimeout", "soon"}}, "", "invalid requestTimeout setting \"soon\"" + expected},
      {{{"requestTimeout", "-500ms"}}, "", "invalid requestTimeout setting \"-500ms\"" + negative},
  };
  for (const Case& c : cases) {
    Expected<Details> details = TryFromSettings(c.settings, {"", "", "", c.flag});
    ASSERT_FALSE(details) << c.error;
    EXPECT_EQ(details.error().message, c.error);
  }
}

TEST(Details, ContextCarriesBothKeysAlsoWhenEmpty) {
  using Metadata = decltype(CallContext::metadata);
  EXPECT_EQ((Details{"proj", "tok", "h:1"}.GetContext().metadata),
            (Metadata{{"loom-project-id", "proj"}, {"loom-access-token", "tok"}}));
  EXPECT_EQ((Details{"", "", "h:1"}.GetContext().metadata),
            (Metadata{{"loom-project-id", ""}, {"loom-access-token", ""}}));
}

// gRPC stops the process on a metadata value outside printable ASCII; the
// connection is refused first, with a message that never shows the token.
TEST(Details, CredentialsThatCannotBeSentAreRefusedBeforeConnecting) {
  const std::string rule = "; only printable ASCII characters can be sent to the API";
  const struct {
    Details details;
    std::string error;
  } cases[] = {
      {{"proj", "secret\r", "127.0.0.1:1"}, "access token holds a carriage return at position 7" + rule},
      {{"proj", "secret\n", "127.0.0.1:1"}, "access token holds a line feed at position 7" + rule},
      {{"proj\xC3\xA9", "secret", "127.0.0.1:1"},
       "project ID \"proj\xC3\xA9\" holds a non-ASCII byte 0xc3 at position 5" + rule},
      {{"proj\x1b", "secret\r", "127.0.0.1:1"},
       "project ID \"proj\\x1b\" holds a control character 0x1b at position 5" + rule},
  };
  for (const auto& c : cases) {
    auto client = c.details.Grpc();
    ASSERT_FALSE(client) << c.error;
    EXPECT_EQ(client.error().message, c.error);
  }
  EXPECT_TRUE((Details{"", "", "127.0.0.1:1"}.Check()));
  EXPECT_TRUE((Details{"proj 1", "tok~!", "127.0.0.1:1"}.Check()));
}

}  // namespace
}  // namespace loom
