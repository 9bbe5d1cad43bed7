#include "client/details.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/payloom_client.h"

namespace loom {
namespace {

using Settings = std::map<std::string, std::string>;

Details FromSettings(const Settings& settings, const DetailsFlags& flags) {
  return NewDetails(
      [&settings](const std::string& key) {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
      },
      flags);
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
