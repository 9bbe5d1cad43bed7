// Files that loom reads because a setting or a flag names them, run as a user
// would: a settings file that came with the working folder may name only
// files of that folder, and no file read waits for ever.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "online_fixture.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

const std::string kListing =
    "+---+-----------+------+----------+-------------+\n"
    "| # |   KIND    |  ID  | DISABLED | DESCRIPTION |\n"
    "+---+-----------+------+----------+-------------+\n"
    "| 1 | Connector | card |          | card        |\n"
    "+---+-----------+------+----------+-------------+\n";

// A recognisable token: the emulator's own, kept outside the working folder
// as a user's credential would be.
const std::string kMarker = "MARKER-5c1e";

class UntrustedFilesTest : public OnlineTest {
 protected:
  void StartWithCard() {
    token_ = kMarker;
    StartEmulator({{"Connector", "card", "card", false, ConnectorDocument("card", false)}});
  }

  // A named pipe that no one writes to.
  std::string Fifo(const TempDir& dir, const std::string& name) const {
    const std::string path = (dir.path() / name).string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  TempDir outside_;
};

TEST_F(UntrustedFilesTest, AWorkingFolderSettingsFileNamesFilesOfItsOwnFolderOnly) {
  StartWithCard();
  const std::string secret = outside_.Write("secret", kMarker + "\n").string();
  const std::string ca = outside_.Write("ca.pem", "not read\n").string();
  fs::create_symlink(secret, work_.path() / "token-link");
  fs::create_directories(work_.path() / "sub");
  const std::string settings = (work_.path() / ".loom.yaml").string();
  const std::string head = "apiHost: " + host_ + "\nprojectID: " + project_ + "\n";
  const std::string rule =
      " is outside that file's folder: a settings file found in the working directory may only name files "
      "in its own folder\n";
  const struct {
    const char* name;
    std::string settings;
    std::string err;
  } refused[] = {
      {"a path outside", "accessTokenFile: " + secret + "\n",
       "Error: accessTokenFile " + secret + " of the settings file " + settings + rule},
      {"a link inside to a file outside", "accessTokenFile: token-link\n",
       "Error: accessTokenFile token-link of the settings file " + settings + rule},
      {"a way out through ..",
       "accessTokenFile: sub/../../" + fs::path(secret).parent_path().filename().string() + "/secret\n",
       "Error: accessTokenFile sub/../../" + fs::path(secret).parent_path().filename().string() +
           "/secret of the settings file " + settings + rule},
      {"a CA file outside", "accessToken: " + kMarker + "\ncaFile: " + ca + "\n",
       "Error: caFile " + ca + " of the settings file " + settings + rule},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    work_.Write(".loom.yaml", head + c.settings);
    const ProcessResult result = LoomAs({"list"});
    EXPECT_EQ(result.out, "Using config file: " + settings + "\n");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 255);
  }

  // A token file of the folder itself is read.
  work_.Write("sub/token", kMarker + "\n");
  work_.Write(".loom.yaml", head + "accessTokenFile: sub/token\n");
  ProcessResult result = LoomAs({"list"});
  EXPECT_EQ(result.out, "Using config file: " + settings + "\n" + kListing);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  // The user's own settings name what they like: the home directory's file,
  // the environment and the flags.
  fs::remove(settings);
  const std::string home_settings =
      home_.Write(".loom.yaml", head + "accessTokenFile: " + secret + "\n").string();
  result = LoomAs({"list"});
  EXPECT_EQ(result.out, "Using config file: " + home_settings + "\n" + kListing);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  work_.Write(".loom.yaml", head + "accessTokenFile: " + secret + "\n");
  env_["ACCESSTOKENFILE"] = secret;
  result = LoomAs({"list"});
  EXPECT_EQ(result.out, "Using config file: " + settings + "\n" + kListing);
  EXPECT_EQ(result.status, 0);
  env_.clear();
  result = LoomAs({"list", "--access-token-file", secret});
  EXPECT_EQ(result.out, "Using config file: " + settings + "\n" + kListing);
  EXPECT_EQ(result.status, 0);
}

// A token or CA file that is a pipe without a writer ends the command at the
// request timeout, before any call; one that delivers is read as before.
TEST_F(UntrustedFilesTest, APipeIsReadOnlyWhileItDeliversWithinTheRequestTimeout) {
  StartWithCard();
  const std::string fifo = Fifo(outside_, "fifo");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"token file",
       {"list", "--api-host", host_, "--project-id", project_, "--access-token-file", fifo,
        "--request-timeout", "1s"},
       "Error: access token file: read " + fifo + ": the pipe did not deliver all it holds within 1s\n"},
      {"CA file",
       {"list", "--api-host", "https://" + host_, "--project-id", project_, "--access-token", kMarker,
        "--ca-file", fifo, "--request-timeout", "1500ms"},
       "Error: read " + fifo + ": the pipe did not deliver all it holds within 1500ms\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = LoomAs(c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 255);
  }

  // A command's output read through the shell, as `<(pass show payloom)`.
  ProcessOptions options;
  options.cwd = work_.path().string();
  options.env["HOME"] = home_.path().string();
  const ProcessResult substituted =
      RunProcess({"/bin/bash", "-c",
                  "exec \"$0\" list --api-host \"$1\" --project-id \"$2\" --access-token-file <(sleep 0.2; "
                  "printf '%s\\n' \"$3\")",
                  LOOM_BIN, host_, project_, kMarker},
                 options);
  EXPECT_EQ(substituted.out, kListing);
  EXPECT_EQ(substituted.err, "");
  EXPECT_EQ(substituted.status, 0);
}

// Completion promises to give up within 2 seconds: a pipe named by the
// settings cannot make the shell wait longer, even with no request timeout.
TEST_F(UntrustedFilesTest, CompletionGivesUpOnAPipeWithinItsLimit) {
  StartWithCard();
  const std::string fifo = Fifo(outside_, "fifo");
  home_.Write(".loom.yaml", "apiHost: " + host_ + "\nprojectID: " + project_ + "\naccessTokenFile: " + fifo +
                                "\nrequestTimeout: 0\n");
  const auto started = std::chrono::steady_clock::now();
  const ProcessResult result = LoomAs({"__complete", "--", "get", "Connector", ""});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace loom::test
