#include "client/details.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/payloom_client.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using Settings = std::map<std::string, std::string>;

Expected<Details> TryFromSettings(const Settings& settings, const GlobalOptions& flags) {
  return NewDetails(
      [&settings](const std::string& key) {
        auto it = settings.find(key);
        return it == settings.end() ? std::string() : it->second;
      },
      flags);
}

Details FromSettings(const Settings& settings, const GlobalOptions& flags) {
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
    GlobalOptions flags;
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
       {.ArgProjectID = "p2", .ArgAccessToken = "t2", .ArgAPIHost = "flag:2"},
       {"p2", "t2", "flag:2"}},
      {"empty flags replace nothing",
       {{"projectID", "p1"}, {"accessToken", "t1"}, {"apiHost", "settings:1"}},
       {.ArgProjectID = "", .ArgAccessToken = "", .ArgAPIHost = ""},
       {"p1", "t1", "settings:1"}},
      {"empty apiHost setting falls back to the built-in endpoint",
       {{"apiHost", ""}},
       {},
       {"", "", built_in}},
      {"flags alone",
       {},
       {.ArgProjectID = "p3", .ArgAccessToken = "t3", .ArgAPIHost = "localhost:9050"},
       {"p3", "t3", "localhost:9050"}},
      {"one flag among settings",
       {{"projectID", "p1"}, {"accessToken", "t1"}},
       {.ArgAccessToken = "t9"},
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
    Details details = FromSettings(c.settings, {.ArgRequestTimeout = c.flag});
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
    Expected<Details> details = TryFromSettings(c.settings, {.ArgRequestTimeout = c.flag});
    ASSERT_FALSE(details) << c.error;
    EXPECT_EQ(details.error().message, c.error);
  }
}

TEST(Details, ParallelismFlagOverSettingOverSixteen) {
  struct Case {
    const char* name;
    Settings settings;
    int flag;
    int expected;
  };
  const Case cases[] = {
      {"nothing given", {}, 0, 16},
      {"empty setting", {{"parallelism", ""}}, 0, 16},
      {"setting", {{"parallelism", "4"}}, 0, 4},
      {"least", {{"parallelism", "1"}}, 0, 1},
      {"most", {{"parallelism", "256"}}, 0, 256},
      {"flag over setting", {{"parallelism", "4"}}, 32, 32},
      // Only the value that wins is read.
      {"flag over a bad setting", {{"parallelism", "many"}}, 2, 2},
  };
  for (const Case& c : cases) {
    GlobalOptions flags;
    flags.ArgParallelism = c.flag;
    EXPECT_EQ(FromSettings(c.settings, flags).Parallelism, c.expected) << c.name;
  }
}

TEST(Details, ParallelismSettingOutOfRangeIsRefused) {
  for (const char* value : {"0", "257", "-1", "abc", "16 ", "1e2", "99999999999"}) {
    Expected<Details> details = TryFromSettings({{"parallelism", value}}, {});
    ASSERT_FALSE(details) << value;
    EXPECT_EQ(details.error().message,
              std::string("invalid argument \"") + value +
                  "\" for \"parallelism\" setting: must be a whole number from 1 to 256");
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

// A header value may not begin or end with a space: the value is refused,
// named by its setting and never shown.
TEST(Details, CredentialsWithASpaceAtAnEndAreRefused) {
  const std::string rule = " begins or ends with a space, which cannot be sent to the API";
  const struct {
    Details details;
    std::string error;
  } cases[] = {
      {{"proj ", "MARKER-7f3a", "127.0.0.1:1"}, "project ID" + rule},
      {{" proj", "MARKER-7f3a", "127.0.0.1:1"}, "project ID" + rule},
      {{"proj", "MARKER-7f3a ", "127.0.0.1:1"}, "access token" + rule},
      {{"proj", " MARKER-7f3a", "127.0.0.1:1"}, "access token" + rule},
  };
  for (const auto& c : cases) {
    Expected<void> checked = c.details.Check();
    ASSERT_FALSE(checked) << c.error;
    EXPECT_EQ(checked.error().message, c.error);
  }
}

// Only a token or CA file that the settings name, and that wins, is checked
// before it is read; a flag's file never is.
TEST(Details, FilesNamedBySettingsAreCheckedBeforeTheyAreRead) {
  test::TempDir dir;
  const std::string token = dir.Write("token", "tok\n").string();
  std::vector<std::string> checked;
  auto check = [&checked](std::string_view key, const std::string& path) -> Expected<void> {
    checked.push_back(std::string(key) + " " + path);
    return Unexpected(std::string("refused ") + std::string(key));
  };
  auto lookup = [&token](const std::string& key) {
    if (key == "accessTokenFile") return token;
    if (key == "caFile") return std::string("ca.pem");
    return std::string();
  };
  Expected<Details> details = NewDetails(lookup, {}, check);
  ASSERT_FALSE(details);
  EXPECT_EQ(details.error().message, "refused caFile");
  EXPECT_EQ(checked, (std::vector<std::string>{"caFile ca.pem"}));

  checked.clear();
  details = NewDetails(lookup, {.ArgCAFile = "flag.pem"}, check);
  ASSERT_FALSE(details);
  EXPECT_EQ(details.error().message, "refused accessTokenFile");
  EXPECT_EQ(checked, (std::vector<std::string>{"accessTokenFile " + token}));

  checked.clear();
  details = NewDetails(lookup, {.ArgCAFile = "flag.pem", .ArgAccessTokenFile = token}, check);
  ASSERT_TRUE(details) << details.error().message;
  EXPECT_EQ(details->AccessToken, "tok");
  EXPECT_TRUE(checked.empty());
}

TEST(Details, ApiHostThatWinsIsReadBeforeAnyConnection) {
  const std::string form = ": expected HOST:PORT, http://HOST:PORT or https://HOST:PORT";
  Expected<Details> bad_flag = TryFromSettings({}, {.ArgAPIHost = "ftp://h:21"});
  ASSERT_FALSE(bad_flag);
  EXPECT_EQ(bad_flag.error().message,
            "invalid --api-host \"ftp://h:21\": the scheme must be http:// or https://");
  Expected<Details> bad_setting = TryFromSettings({{"apiHost", "h"}}, {});
  ASSERT_FALSE(bad_setting);
  EXPECT_EQ(bad_setting.error().message, "invalid apiHost setting \"h\"" + form);
  // The flag's scheme decides, whatever the settings file's host says.
  Details flag_wins = FromSettings({{"apiHost", "h"}}, {.ArgAPIHost = "https://h:443"});
  EXPECT_EQ(flag_wins.APIHost, "https://h:443");
  Details from_settings = FromSettings({{"apiHost", "https://h:443"}, {"caFile", "ca.pem"}}, {});
  EXPECT_EQ(from_settings.APIHost, "https://h:443");
  EXPECT_EQ(from_settings.CAFile, "ca.pem");
  EXPECT_EQ(FromSettings({{"caFile", "settings.pem"}}, {.ArgCAFile = "flag.pem"}).CAFile, "flag.pem");
}

TEST(Details, CAFileIsReadForTlsAlone) {
  test::TempDir dir;
  const std::string missing = (dir.path() / "missing.pem").string();
  const std::string no_pem = dir.Write("no.pem", "not a certificate\n").string();
  const struct {
    std::string host;
    std::string ca_file;
    std::string error;  // empty when a client is made
  } cases[] = {
      {"https://127.0.0.1:1", missing, "open " + missing + ": no such file or directory"},
      {"https://127.0.0.1:1", no_pem, "CA file " + no_pem + " holds no PEM certificate"},
      {"https://127.0.0.1:1", dir.path().string(), "read " + dir.path().string() + ": is a directory"},
      {"https://127.0.0.1:1", "/dev/zero", "read /dev/zero: not a regular file"},
      {"https://127.0.0.1:1", "", ""},
      {"http://127.0.0.1:1", missing, ""},
      {"127.0.0.1:1", missing, ""},
  };
  for (const auto& c : cases) {
    Details details{"proj", "tok", c.host};
    details.CAFile = c.ca_file;
    auto client = details.Grpc();
    if (c.error.empty()) {
      EXPECT_TRUE(client) << c.host << " " << c.ca_file << ": " << client.error().message;
    } else {
      ASSERT_FALSE(client) << c.error;
      EXPECT_EQ(client.error().message, c.error);
    }
  }
}

// A recognisable token, to see that no message ever shows a token file's content.
constexpr const char* kMarker = "MARKER-7f3a";

TEST(Details, AccessTokenFileLosesOneLineEndAndTheSpacesAround) {
  test::TempDir dir;
  const struct {
    std::string content;
    std::string token;
  } cases[] = {
      {"MARKER-7f3a", "MARKER-7f3a"},
      {"MARKER-7f3a\n", "MARKER-7f3a"},
      {"MARKER-7f3a\r\n", "MARKER-7f3a"},
      {"MARKER 7f3a~\n", "MARKER 7f3a~"},
      // Spaces and tabs around the token are how it was written down.
      {" \tMARKER-7f3a \n", "MARKER-7f3a"},
      {"MARKER-7f3a\t\r\n", "MARKER-7f3a"},
      {std::string(64 << 10, 'a'), std::string(64 << 10, 'a')},
  };
  for (const auto& c : cases) {
    std::string path = dir.Write("token", c.content).string();
    Expected<std::string> token = ReadAccessTokenFile(path);
    ASSERT_TRUE(token) << token.error().message;
    EXPECT_EQ(*token, c.token);
  }
}

TEST(Details, AccessTokenFileThatCannotBeUsedIsNamedNotShown) {
  test::TempDir dir;
  const std::string rule = "; only printable ASCII characters can be sent to the API";
  const std::string file = dir.path().string() + "/token";
  const std::string missing = dir.path().string() + "/missing";
  const struct {
    std::string content;  // written to `file` before reading it
    std::string path;
    std::string error;
  } cases[] = {
      {"MARKER-7f3a\n\n", file, "access token file " + file + " holds a line feed at position 12" + rule},
      {"MARKER-7f3a\r", file, "access token file " + file + " holds a carriage return at position 12" + rule},
      {"\nMARKER-7f3a", file, "access token file " + file + " holds a line feed at position 1" + rule},
      {"MARKER-7f3a\xC3\xA9", file,
       "access token file " + file + " holds a non-ASCII byte 0xc3 at position 12" + rule},
      {"", file, "access token file " + file + " is empty"},
      {"\n", file, "access token file " + file + " is empty"},
      {" \t \n", file, "access token file " + file + " is empty"},
      {std::string(64 << 10, 'M') + "\n", file,
       "access token file: read " + file + ": file exceeds the limit of 64 KiB"},
      {"MARKER-7f3a", missing, "access token file: open " + missing + ": no such file or directory"},
      {"MARKER-7f3a", dir.path().string(),
       "access token file: read " + dir.path().string() + ": is a directory"},
      {"MARKER-7f3a", "/dev/zero", "access token file: read /dev/zero: not a regular file"},
  };
  for (const auto& c : cases) {
    dir.Write("token", c.content);
    Expected<std::string> token = ReadAccessTokenFile(c.path);
    ASSERT_FALSE(token) << c.error;
    EXPECT_EQ(token.error().message, c.error);
    EXPECT_EQ(token.error().message.find(kMarker), std::string::npos);
  }
}

TEST(Details, TokenGivenDirectlyWinsOverATokenFileAtTheSameLevel) {
  test::TempDir dir;
  const std::string flag_file = dir.Write("flag-token", "from-flag-file\n").string();
  const std::string settings_file = dir.Write("settings-token", "from-settings-file\n").string();
  // A file that would fail if it were read: only the file that wins is.
  const std::string missing = (dir.path() / "missing").string();
  const struct {
    const char* name;
    Settings settings;
    GlobalOptions flags;
    std::string token;
  } cases[] = {
      {"token flag over token file flag",
       {},
       {.ArgAccessToken = "flag", .ArgAccessTokenFile = missing},
       "flag"},
      {"token file flag over token setting",
       {{"accessToken", "setting"}, {"accessTokenFile", missing}},
       {.ArgAccessTokenFile = flag_file},
       "from-flag-file"},
      {"token setting over token file setting",
       {{"accessToken", "setting"}, {"accessTokenFile", missing}},
       {},
       "setting"},
      {"token file setting alone", {{"accessTokenFile", settings_file}}, {}, "from-settings-file"},
      {"token flag over token file setting",
       {{"accessTokenFile", missing}},
       {.ArgAccessToken = "flag"},
       "flag"},
      {"empty token setting leaves the file",
       {{"accessToken", ""}, {"accessTokenFile", settings_file}},
       {},
       "from-settings-file"},
  };
  for (const auto& c : cases) {
    Expected<Details> details = TryFromSettings(c.settings, c.flags);
    ASSERT_TRUE(details) << c.name << ": " << details.error().message;
    EXPECT_EQ(details->AccessToken, c.token) << c.name;
  }
  Expected<Details> refused = TryFromSettings({{"accessTokenFile", missing}}, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "access token file: open " + missing + ": no such file or directory");
}

}  // namespace
}  // namespace loom
