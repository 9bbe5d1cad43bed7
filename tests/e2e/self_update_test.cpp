// self-update as a user meets it: an older build of loom, copied to a folder
// of its own, updates itself from a release tree laid out for a newer build
// exactly as scripts/release.sh lays one out, served over HTTPS.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/connect_proxy.h"
#include "support/help_fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "update/https_test_server.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

const std::string kOlder = LOOM_OLDER_VERSION;
const std::string kNewer = LOOM_NEWER_VERSION;
const fs::path kUpdateDir = LOOM_UPDATE_DIR;
const fs::path kTree = kUpdateDir / "tree";
const std::string kReleasePath = "/tools/loom/" + kNewer + "/linux/loom";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class SelfUpdateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every file of the tree, at its path under the server's root.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kTree)) {
      if (entry.is_regular_file()) {
        const fs::path served = "/" / fs::relative(entry.path(), kTree);
        server_.Serve(served.string(), {200, ReadBytes(entry.path()), ""});
      }
    }
    fs::create_directory(dir_.path() / "bin");
    fs::copy_file(LOOM_OLDER_BIN, loom_);
    fs::permissions(loom_, fs::perms(0755));
    older_bytes_ = ReadBytes(loom_);
  }

  // Runs the loom under test with nothing from the machine's environment but
  // the proxy, which stands in for the update server's host.
  test::ProcessResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {loom_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    test::ProcessOptions options;
    options.clear_env = true;
    options.cwd = dir_.path().string();
    options.env = {{"HOME", dir_.path().string()}, {"https_proxy", proxy_.Url()}};
    return test::RunProcess(argv, options);
  }

  void ExpectOlderInPlace() {
    EXPECT_EQ(Entries(dir_.path() / "bin"), std::set<std::string>{"loom"});
    EXPECT_TRUE(ReadBytes(loom_) == older_bytes_) << "the running loom was changed";
  }

  test::HttpsTestServer server_{
      {kUpdateDir / "ca.pem", kUpdateDir / "server.pem", kUpdateDir / "server.key", fs::path()}};
  test::ConnectProxy proxy_{server_.port()};
  test::TempDir dir_;
  fs::path loom_ = dir_.path() / "bin" / "loom";
  std::string older_bytes_;
};

TEST_F(SelfUpdateEndToEnd, InstallsTheNewerReleaseInPlaceOfTheRunningLoom) {
  ASSERT_EQ(Run({"version"}).err, "Loom Version: " + kOlder + "\n");

  const test::ProcessResult update = Run({"self-update"});

  EXPECT_EQ(update.out, "Updating from " + kOlder + " to " + kNewer +
                            "\n"
                            "Downloading latest loom for platform 'linux'\n"
                            "Loom update complete.\n");
  EXPECT_EQ(update.err, "");
  EXPECT_EQ(update.status, 0);
  EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/tools/loom/dist/version.txt", kReleasePath,
                                                          kReleasePath + ".sha256"}));
  EXPECT_EQ(proxy_.Targets(), std::vector<std::string>(3, std::string(LOOM_UPDATE_HOST) + ":443"));

  // The release's bytes, runnable by all, and nothing left beside them: the
  // old copy is removed once the new one is in place.
  EXPECT_TRUE(ReadBytes(loom_) == ReadBytes(kTree / kReleasePath.substr(1))) << "not the released bytes";
  struct stat st {};
  ASSERT_EQ(stat(loom_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(Entries(dir_.path() / "bin"), std::set<std::string>{"loom"});

  const test::ProcessResult version = Run({"version"});
  EXPECT_EQ(version.err, "Loom Version: " + kNewer + "\n");
  EXPECT_EQ(version.status, 0);

  // The new build asks the same server, and finds itself the latest.
  const test::ProcessResult again = Run({"self-update"});
  EXPECT_EQ(again.out, "Loom is already up-to-date (" + kNewer + ")\n");
  EXPECT_EQ(again.status, 0);
}

TEST_F(SelfUpdateEndToEnd, RefusesATamperedReleaseAndKeepsTheRunningLoom) {
  const std::string release = ReadBytes(kTree / kReleasePath.substr(1));
  const std::string published = ReadBytes(kTree / (kReleasePath.substr(1) + ".sha256")).substr(0, 64);
  std::string tampered = release;
  tampered[tampered.size() / 2] ^= 1;

  struct Case {
    std::string name;
    std::string binary;    // what the server sends as the release
    std::string checksum;  // what it sends as its checksum file
    std::string expected;  // the digest loom was told to expect
    std::string actual;    // the digest of what it received
  };
  const std::vector<Case> cases = {
      {"one bit of the release flipped", tampered, published + "  loom\n", published, Sha256Hex(tampered)},
      {"the checksum of another file", release, Sha256Hex(older_bytes_) + "  loom\n", Sha256Hex(older_bytes_),
       published},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Serve(kReleasePath, {200, c.binary, ""});
    server_.Serve(kReleasePath + ".sha256", {200, c.checksum, ""});

    const test::ProcessResult update = Run({"self-update"});

    EXPECT_EQ(update.out, "Updating from " + kOlder + " to " + kNewer +
                              "\n"
                              "Downloading latest loom for platform 'linux'\n"
                              "Failed to update loom checksum mismatch: expected " +
                              c.expected + ", got " + c.actual + "\n");
    EXPECT_EQ(update.err, "Error: update failed\n" + test::UsageOf("self-update") + "\n");
    EXPECT_EQ(update.status, 255);
    ExpectOlderInPlace();
  }
}

// A release that comes without end is given up once the body passes what is
// kept in memory, and the running loom stays as it was.
TEST_F(SelfUpdateEndToEnd, GivesUpOnAnEndlessReleaseAndKeepsTheRunningLoom) {
  server_.Serve(kReleasePath, {200, "", "", test::HttpsTestServer::Reply::Mode::kEndless});

  const test::ProcessResult update = Run({"self-update"});

  EXPECT_EQ(update.out, "Updating from " + kOlder + " to " + kNewer +
                            "\n"
                            "Downloading latest loom for platform 'linux'\n");
  EXPECT_EQ(update.err, "Error: Get \"https://" + std::string(LOOM_UPDATE_HOST) + kReleasePath +
                            "\": the answer exceeds the limit of 128 MiB\n" + test::UsageOf("self-update") +
                            "\n");
  EXPECT_EQ(update.status, 255);
  ExpectOlderInPlace();
}

// The tarball next to the release unpacks into one folder laid out as an
// install prefix, with a manual page for every command and the Debian
// package's copyright file.
TEST(ReleaseTree, TarballHoldsTheProgramCompletionsAndManualPages) {
  const std::string name = "loom-" + kNewer + "-linux-" + LOOM_RELEASE_ARCH;
  const fs::path tarball = kTree / "tools/loom" / kNewer / (name + ".tar.gz");
  const test::ProcessResult listing = test::RunProcess({"/bin/tar", "-tzf", tarball.string()});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::set<std::string> files;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.ends_with("/")) files.insert(line.substr(name.size() + 1));
  }
  std::set<std::string> expected = {
      "bin/loom",
      "share/bash-completion/completions/loom",
      "share/doc/loom/copyright",
      "share/fish/vendor_completions.d/loom.fish",
      "share/zsh/site-functions/_loom",
  };
  for (const char* page : {"loom",
                           "loom-apply",
                           "loom-backup",
                           "loom-clean",
                           "loom-completion",
                           "loom-completion-bash",
                           "loom-completion-fish",
                           "loom-completion-powershell",
                           "loom-completion-zsh",
                           "loom-delete",
                           "loom-diff",
                           "loom-disable",
                           "loom-enable",
                           "loom-explain",
                           "loom-generate",
                           "loom-get",
                           "loom-health",
                           "loom-help",
                           "loom-list",
                           "loom-match",
                           "loom-schema",
                           "loom-self-update",
                           "loom-validate",
                           "loom-verify",
                           "loom-version"}) {
    expected.insert(std::string("share/man/man1/") + page + ".1.gz");
  }
  EXPECT_EQ(files, expected);
  const test::ProcessResult copyright =
      test::RunProcess({"/bin/tar", "-xzOf", tarball.string(), name + "/share/doc/loom/copyright"});
  EXPECT_EQ(copyright.out, ReadBytes(fs::path(LOOM_SOURCE_DIR) / "packaging/copyright"));

  EXPECT_EQ(ReadBytes(kTree / "tools/loom/dist/version.txt"), kNewer + "\n");
  EXPECT_EQ(ReadBytes(tarball.string() + ".sha256"),
            Sha256Hex(ReadBytes(tarball)) + "  " + name + ".tar.gz\n");
}

}  // namespace
}  // namespace loom
