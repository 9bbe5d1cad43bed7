#include "client/details.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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

}  // namespace
}  // namespace loom
