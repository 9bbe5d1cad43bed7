// How every stored-configuration command ends when the platform cannot be
// reached, refuses the credentials, or does not hold the item asked for.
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

}  // namespace
}  // namespace loom::test
