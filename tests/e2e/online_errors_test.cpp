// How every stored-configuration command ends when the platform cannot be
// reached, refuses the credentials, or does not hold the item asked for.
#include <filesystem>

#include "online_fixture.h"

namespace loom::test {
namespace {

class OnlineErrorsTest : public OnlineTest {};

const std::vector<std::vector<std::string>> kCommands = {
    {"list"},
    {"get", "Connector", "nope"},
    {"delete", "Connector", "nope"},
    {"backup"},
    {"enable", "Connector", "nope"},
    {"disable", "Connector", "nope"},
    {"verify", "Connector", "nope"},
    {"match", "ch_1"},
};

TEST_F(OnlineErrorsTest, UnreachableEndpoint) {
  host_ = ClosedHost();
  for (const std::vector<std::string>& args : kCommands) {
    ProcessResult result = Loom(args);
    const std::string start = "Error: rpc error: code = Unavailable desc = ";
    EXPECT_EQ(result.err.substr(0, start.size()), start) << args[0] << ": " << result.err;
    // One line of loom's own, and nothing of the gRPC library's.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << args[0] << ": " << result.err;
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
}

TEST_F(OnlineErrorsTest, RefusedCredentials) {
  StartEmulator();
  for (const std::vector<std::string>& args : kCommands) {
    std::vector<std::string> argv = args;
    argv.insert(argv.end(), {"--api-host", host_, "--project-id", kProject, "--access-token", "wrong"});
    ProcessResult result = LoomAs(argv);
    EXPECT_EQ(result.err, "Error: rpc error: code = Unauthenticated desc = invalid access token\n")
        << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
}

TEST_F(OnlineErrorsTest, MissingItem) {
  StartEmulator();
  const std::string not_found = R"(no configuration of kind "Connector" with ID "nope")";
  for (const std::vector<std::string>& args : kCommands) {
    if (args.size() < 3) continue;
    ProcessResult result = Loom(args);
    // delete is answered with success false and the platform's message; the
    // others with a NotFound status.
    const std::string error =
        args[0] == "delete" ? not_found : "rpc error: code = NotFound desc = " + not_found;
    EXPECT_EQ(result.err, "Error: " + error + "\n") << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.status, 255) << args[0];
  }
}

// gRPC stops the process on a metadata value outside printable ASCII. The
// credentials are checked before any connection: a clear error naming the
// value (never showing the token), and no call (nothing listens anyway).
TEST_F(OnlineErrorsTest, CredentialsThatCannotBeSent) {
  host_ = ClosedHost();
  const std::string rule = "; only printable ASCII characters can be sent to the API\n";
  std::vector<std::vector<std::string>> commands = kCommands;
  commands.push_back({"health"});
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    std::string settings;  // .loom.yaml in the home directory, when not empty
    std::string err;
  };
  const Case cases[] = {
      // ACCESSTOKEN=$(cat token.txt) on a file with Windows line ends.
      {"carriage return",
       {"--project-id", "proj", "--access-token", "s3cret\r"},
       "",
       "Error: access token holds a carriage return at position 7" + rule},
      {"accented project ID",
       {"--project-id", "proj\xC3\xA9", "--access-token", "s3cret"},
       "",
       "Error: project ID \"proj\xC3\xA9\" holds a non-ASCII byte 0xc3 at position 5" + rule},
      // A block scalar keeps its final line feed.
      {"YAML block scalar",
       {},
       "projectID: proj\naccessToken: |\n  s3cret\n",
       "Error: access token holds a line feed at position 7" + rule},
  };
  for (const Case& c : cases) {
    std::string out;
    if (!c.settings.empty()) {
      out = "Using config file: " + home_.Write(".loom.yaml", c.settings).string() + "\n";
    }
    for (const std::vector<std::string>& args : commands) {
      std::vector<std::string> argv = args;
      argv.insert(argv.end(), {"--api-host", host_});
      argv.insert(argv.end(), c.flags.begin(), c.flags.end());
      ProcessResult result = LoomAs(argv);
      EXPECT_EQ(result.err, c.err) << c.name << ": " << args[0];
      EXPECT_EQ(result.out, out) << c.name << ": " << args[0];
      EXPECT_EQ(result.status, 255) << c.name << ": " << args[0];
    }
    std::filesystem::remove(home_.path() / ".loom.yaml");
  }
  EXPECT_TRUE(std::filesystem::is_empty(work_.path())) << "backup created a directory";
}

}  // namespace
}  // namespace loom::test
