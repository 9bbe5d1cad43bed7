/*
 * Drives SelfUpdate against a local HTTPS server and a temporary directory holding a fake
 * executable, then compares the returned result, the printed text, the files left behind and, in
 * several tests, the requests made. The fixture points the update options at both, so a test sets
 * up replies, adjusts options and calls Run. Replies have to be in place before Run, because the
 * server is asked during that call. Failures surface in two ways: version and transfer errors come
 * back in full in the result, while checksum and install failures print their reason and return
 * only "update failed".
 */
#include "update/self_update.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "update/https_test_server.h"
#include "util/sha256.h"

namespace loom {
namespace {

namespace fs = std::filesystem;
using test::HttpsTestServer;

// Only the leading 0.4.0 shows up in the messages; the tests expect the rest of the build string
// to stay out of them.
constexpr char kBuild[] = "0.4.0-abcdef0123456789abcdef0123456789abcdef01-1649859896";
constexpr char kVersionPath[] = "/tools/loom/dist/version.txt";
// The literal is split after \x7f because a hex escape takes in every hex digit that follows, and
// the E of ELF is one.
constexpr char kOldProgram[] =
    "\x7f"
    "ELF old loom 0.4.0";
// The length is given because the bytes contain a NUL, at which a plain literal would end: 1 + 12
// + 1 + 1 = 15. The NUL and the 0xff show that a download is kept byte for byte.
const std::string kNewProgram = std::string(
    "\x7f"
    "ELF new loom\0\xff",
    15);

// What one update returned and what it printed, kept apart because a failure may be explained in
// either.
struct Outcome {
  Expected<void> result;
  std::string out;
};

class SelfUpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A proxy configured on the machine must not be asked for loopback addresses.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // Both spellings are set, since programs differ in which one they read; the 1 replaces a value
    // already in the environment.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // Made once for the whole suite and shared by its tests. The directory comes first because the
    // certificates are written into it, and it is deleted last.
    certificates_dir_ = new test::TempDir();
    certificates_ = new test::TestCertificates(test::MakeTestCertificates(certificates_dir_->path()));
  }
  static void TearDownTestSuite() {
    delete certificates_;
    delete certificates_dir_;
  }

  void SetUp() override {
    // Runs for each test after the members are built, so every test starts with its own server,
    // directory and old executable.
    exe_ = dir_.Write("loom", kOldProgram);
    fs::permissions(exe_, fs::perms(0755));
    options_.version_string = kBuild;
    options_.base_url = server_.Url();
    // The server's certificate is a test one, so the client has to be given the matching authority
    // to accept it.
    options_.https.ca_bundle = certificates_->ca.string();
    options_.executable_path = exe_.string();
  }

  static std::string ReleasePath(const std::string& version) {
    // The version goes in exactly as given: "v0.5" yields /tools/loom/v0.5/linux/loom, not a path
    // with 0.5.0.
    return "/tools/loom/" + version + "/linux/loom";
  }

  // Publishes a release with its checksum file.
  void Publish(const std::string& version, const std::string& bytes) {
    server_.Serve(ReleasePath(version), {200, bytes, ""});
    // The digest, two spaces and the file name, as sha256sum prints them.
    server_.Serve(ReleasePath(version) + ".sha256", {200, Sha256Hex(bytes) + "  loom\n", ""});
  }

  Outcome Run() {
    std::ostringstream out;
    // The result is held first so that the stream is read after the update has ended, with
    // whatever it printed before a failure.
    Expected<void> result = SelfUpdate(options_, out);
    return {std::move(result), out.str()};
  }

  void ExpectUntouched() {
    // A refused or failed update must leave the old bytes in place and no partly installed
    // .loom.new beside them.
    EXPECT_EQ(dir_.Read("loom"), kOldProgram);
    EXPECT_FALSE(fs::exists(dir_.path() / ".loom.new"));
  }

  static test::TempDir* certificates_dir_;
  static test::TestCertificates* certificates_;
  // The certificates can be dereferenced here because gtest runs SetUpTestSuite before it
  // constructs the first fixture object.
  HttpsTestServer server_{*certificates_};
  test::TempDir dir_;
  fs::path exe_;
  UpdateOptions options_;
};

test::TempDir* SelfUpdateTest::certificates_dir_ = nullptr;
test::TestCertificates* SelfUpdateTest::certificates_ = nullptr;

TEST_F(SelfUpdateTest, InstallsANewerRelease) {
  server_.Serve(kVersionPath, {200, "0.4.1\n", ""});
  Publish("0.4.1", kNewProgram);

  Outcome outcome = Run();

  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.out,
            "Updating from 0.4.0 to 0.4.1\n"
            "Downloading latest loom for platform 'linux'\n"
            "Loom update complete.\n");
  EXPECT_EQ(dir_.Read("loom"), kNewProgram);
  struct stat st {};
  ASSERT_EQ(stat(exe_.c_str(), &st), 0);
  // The mask drops the file type but keeps the set-id and sticky bits along with the permissions,
  // so the new file must have exactly the 0755 that SetUp gave the old one.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_FALSE(fs::exists(dir_.path() / ".loom.old"));
  EXPECT_FALSE(fs::exists(dir_.path() / ".loom.new"));
  // The order matters as well as the set: version file, program, then checksum, each fetched once.
  EXPECT_EQ(server_.Requests(),
            (std::vector<std::string>{kVersionPath, ReleasePath("0.4.1"), ReleasePath("0.4.1") + ".sha256"}));
}

// The path keeps the spelling "v0.5", while the messages show the normalised 0.5.0. Blanks and
// line ends around the published version are dropped before it is used.
TEST_F(SelfUpdateTest, UsesTheVersionAsTypedInThePath) {
  struct Case {
    std::string published;  // content of the version file, or empty
    std::string requested;  // --version, or empty
  };
  for (const Case& c : {Case{" v0.5\r\n", ""}, Case{"", "v0.5"}}) {
    SCOPED_TRACE(c.published + "|" + c.requested);
    // A server of its own gives each case an empty request list to compare with.
    HttpsTestServer server(*certificates_);
    if (!c.published.empty()) server.Serve(kVersionPath, {200, c.published, ""});
    server.Serve(ReleasePath("v0.5"), {200, kNewProgram, ""});
    server.Serve(ReleasePath("v0.5") + ".sha256", {200, Sha256Hex(kNewProgram), ""});
    options_.base_url = server.Url();
    options_.requested_version = c.requested;
    // The round before has installed the new program, so the old one is put back; otherwise the
    // content check below could pass without an install.
    dir_.Write("loom", kOldProgram);

    Outcome outcome = Run();

    ASSERT_TRUE(outcome.result) << outcome.result.error().message;
    EXPECT_EQ(outcome.out,
              "Updating from 0.4.0 to 0.5.0\n"
              "Downloading latest loom for platform 'linux'\n"
              "Loom update complete.\n");
    EXPECT_EQ(dir_.Read("loom"), kNewProgram);
    std::vector<std::string> expected_requests = {ReleasePath("v0.5"), ReleasePath("v0.5") + ".sha256"};
    // The version file is asked for only when no version was requested by name.
    if (c.requested.empty()) expected_requests.insert(expected_requests.begin(), kVersionPath);
    EXPECT_EQ(server.Requests(), expected_requests);
  }
}

// The digest may stand alone, be in upper case, be followed by a name marked with an asterisk, or
// come after an empty line. Line ends may be LF, CRLF or absent.
TEST_F(SelfUpdateTest, AcceptsTheChecksumFileForms) {
  const std::string digest = Sha256Hex(kNewProgram);
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& body : {digest, upper + "\n", digest + " *loom\r\n", "\n" + digest + "\tloom"}) {
    SCOPED_TRACE(body);
    // Each round has to start from the old bytes, or the install of an earlier round would satisfy
    // the check.
    dir_.Write("loom", kOldProgram);
    server_.Serve(kVersionPath, {200, "0.4.1", ""});
    server_.Serve(ReleasePath("0.4.1"), {200, kNewProgram, ""});
    server_.Serve(ReleasePath("0.4.1") + ".sha256", {200, body, ""});

    Outcome outcome = Run();

    ASSERT_TRUE(outcome.result) << outcome.result.error().message;
    EXPECT_EQ(dir_.Read("loom"), kNewProgram);
  }
}

TEST_F(SelfUpdateTest, InstallsNothingThatIsNotNewer) {
  struct Case {
    std::string published;
    std::string requested;
  };
  // Equal, lower, a pre-release of the running version, and a lower version asked for by name.
  for (const Case& c : {Case{"0.4.0", ""}, Case{"0.3.9\n", ""}, Case{"0.4.0-rc1", ""}, Case{"", "0.3.0"}}) {
    SCOPED_TRACE(c.published + "|" + c.requested);
    HttpsTestServer server(*certificates_);
    if (!c.published.empty()) server.Serve(kVersionPath, {200, c.published, ""});
    options_.base_url = server.Url();
    options_.requested_version = c.requested;

    Outcome outcome = Run();

    ASSERT_TRUE(outcome.result) << outcome.result.error().message;
    EXPECT_EQ(outcome.out, "Loom is already up-to-date (0.4.0)\n");
    ExpectUntouched();
    // Looking up the published version costs one request. With a version given by name there is
    // nothing to look up, so a lower one is turned down without any request.
    EXPECT_EQ(server.Requests().size(), c.requested.empty() ? 1u : 0u);
  }
}

TEST_F(SelfUpdateTest, ReturnsVersionErrorsWithoutPrinting) {
  struct Case {
    std::string build;
    HttpsTestServer::Reply version_file;
    std::string error;
  };
  // The second case shows that the body of a 404 answer is parsed like a version, so the error is
  // about parsing and not about the status. In the last three the remote version is valid, which
  // leaves the local build string as the cause.
  const std::vector<Case> cases = {
      {kBuild, {200, " \n\t", ""}, "unable to determine remote version"},
      {kBuild,
       {404, "<html>404 page not found</html>\n", ""},
       "failed to parse remote version number: Invalid Semantic Version"},
      {kBuild,
       {200, "99999999999999999999.0.0", ""},
       "failed to parse remote version number: Error parsing version segment: parsing "
       "\"99999999999999999999\": value out of range"},
      {"", {200, "0.4.1", ""}, "unable to determine local version"},
      {"-abcdef-1649859896", {200, "0.4.1", ""}, "unable to determine local version"},
      {"dev-abcdef-1649859896",
       {200, "0.4.1", ""},
       "failed to parse local version number: Invalid Semantic Version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build + "|" + c.version_file.body);
    server_.Serve(kVersionPath, c.version_file);
    options_.version_string = c.build;

    Outcome outcome = Run();

    ASSERT_FALSE(outcome.result);
    EXPECT_EQ(outcome.result.error().message, c.error);
    // Version errors come before the "Updating from" line, so the caller has the only account of
    // them.
    EXPECT_EQ(outcome.out, "");
    ExpectUntouched();
  }
}

TEST_F(SelfUpdateTest, ReturnsRequestErrorsWithTheUrl) {
  // Nothing listens on port 1.
  options_.base_url = "https://127.0.0.1:1";
  Outcome outcome = Run();
  ASSERT_FALSE(outcome.result);
  // Only the start of the message is compared, because the rest is the transport's own wording;
  // the size check makes sure that some reason follows.
  const std::string prefix = "Get \"https://127.0.0.1:1/tools/loom/dist/version.txt\": ";
  EXPECT_EQ(outcome.result.error().message.substr(0, prefix.size()), prefix);
  EXPECT_GT(outcome.result.error().message.size(), prefix.size());
  EXPECT_EQ(outcome.out, "");

  // A release redirected to plain http is not followed.
  options_.base_url = server_.Url();
  server_.Serve(kVersionPath, {200, "0.4.1", ""});
  server_.Serve(ReleasePath("0.4.1"),
                {302, "", "http://127.0.0.1:" + std::to_string(server_.port()) + "/plain/loom"});
  outcome = Run();
  ASSERT_FALSE(outcome.result);
  // The error names the release address that was asked for, not the plain http one it redirected
  // to.
  const std::string release_prefix = "Get \"" + server_.Url() + ReleasePath("0.4.1") + "\": ";
  EXPECT_EQ(outcome.result.error().message.substr(0, release_prefix.size()), release_prefix);
  ExpectUntouched();
}

// A release server that stalls or sends without end fails the update with
// the limit that ended the download, and the executable stays as it was.
TEST_F(SelfUpdateTest, GivesUpOnAStallingOrEndlessDownload) {
  using Mode = HttpsTestServer::Reply::Mode;
  // The low speed time is cut to one second to keep the test short, and 1 << 20 bytes is the 1 MiB
  // named in the second error.
  options_.https.low_speed_time = std::chrono::seconds(1);
  options_.https.max_body_bytes = size_t{1} << 20;
  const std::string url = server_.Url() + ReleasePath("0.4.1");
  const struct {
    Mode mode;
    std::string error;
  } cases[] = {
      {Mode::kStall, "Get \"" + url + "\": the transfer stalled: less than 1024 bytes a second for 1 s"},
      {Mode::kEndless, "Get \"" + url + "\": the answer exceeds the limit of 1 MiB"},
  };
  server_.Serve(kVersionPath, {200, "0.4.1", ""});
  for (const auto& c : cases) {
    // Serving the same path again replaces the reply, so each case gets its own mode while the
    // version file stays as it is.
    server_.Serve(ReleasePath("0.4.1"), {200, "", "", c.mode});
    Outcome outcome = Run();
    ASSERT_FALSE(outcome.result) << c.error;
    EXPECT_EQ(outcome.result.error().message, c.error);
    // The progress lines are already out when the transfer breaks off, but the reason is only
    // returned, not printed.
    EXPECT_EQ(outcome.out,
              "Updating from 0.4.0 to 0.4.1\n"
              "Downloading latest loom for platform 'linux'\n");
    ExpectUntouched();
  }
}

// The version file announces 0.4.1 but no such release is served. That counts as "try again later"
// and not as an error, so the result is a success although nothing was installed.
TEST_F(SelfUpdateTest, ReportsAnUnavailableReleaseAsSuccess) {
  server_.Serve(kVersionPath, {200, "0.4.1", ""});

  Outcome outcome = Run();

  ASSERT_TRUE(outcome.result) << outcome.result.error().message;
  EXPECT_EQ(outcome.out,
            "Updating from 0.4.0 to 0.4.1\n"
            "Downloading latest loom for platform 'linux'\n"
            "Update is currently unavailable, please try again later.\n");
  ExpectUntouched();
  // Without a program there is nothing to verify, so the checksum is not requested.
  EXPECT_EQ(server_.Requests(), (std::vector<std::string>{kVersionPath, ReleasePath("0.4.1")}));
}

TEST_F(SelfUpdateTest, RefusesAReleaseThatDoesNotMatchItsChecksum) {
  const std::string url = server_.Url() + ReleasePath("0.4.1") + ".sha256";
  const std::string digest = Sha256Hex(kNewProgram);
  const std::string other = Sha256Hex("something else");
  struct Case {
    HttpsTestServer::Reply checksum;
    std::string reason;
  };
  // Dropping one digit of the digest leaves 63 and adding one makes 65; both are malformed, as
  // only 64 will do. Two entries are malformed too, even though the first one matches. Only a
  // single well-formed digest gets as far as the comparison in the last case.
  const std::vector<Case> cases = {
      {{404, "404 page not found\n", ""}, "checksum not available: status 404 for " + url},
      {{200, "", ""}, "checksum file is malformed: " + url},
      {{200, "not a digest  loom\n", ""}, "checksum file is malformed: " + url},
      {{200, digest.substr(1) + "  loom\n", ""}, "checksum file is malformed: " + url},
      {{200, digest + "0  loom\n", ""}, "checksum file is malformed: " + url},
      {{200, digest + "  loom\n" + other + "  loom.exe\n", ""}, "checksum file is malformed: " + url},
      {{200, other + "  loom\n", ""}, "checksum mismatch: expected " + other + ", got " + digest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checksum.body);
    server_.Serve(kVersionPath, {200, "0.4.1", ""});
    server_.Serve(ReleasePath("0.4.1"), {200, kNewProgram, ""});
    server_.Serve(ReleasePath("0.4.1") + ".sha256", c.checksum);

    Outcome outcome = Run();

    ASSERT_FALSE(outcome.result);
    // The returned error is the same for every case; what tells them apart is the printed reason.
    EXPECT_EQ(outcome.result.error().message, "update failed");
    EXPECT_EQ(outcome.out,
              "Updating from 0.4.0 to 0.4.1\n"
              "Downloading latest loom for platform 'linux'\n"
              "Failed to update loom " +
                  c.reason + "\n");
    ExpectUntouched();
  }
}

TEST_F(SelfUpdateTest, ReportsAFailedInstallAndKeepsTheExecutable) {
  server_.Serve(kVersionPath, {200, "0.4.1", ""});
  Publish("0.4.1", kNewProgram);
  // A non-empty directory holds the old copy's name, so the executable cannot be moved aside.
  dir_.Write(".loom.old/keep", "x");

  Outcome outcome = Run();

  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message, "update failed");
  // The reason names both paths of the rename and then the system's text: a file cannot be renamed
  // onto a directory.
  EXPECT_EQ(outcome.out,
            "Updating from 0.4.0 to 0.4.1\n"
            "Downloading latest loom for platform 'linux'\n"
            "Failed to update loom rename " +
                exe_.string() + " " + (dir_.path() / ".loom.old").string() + ": is a directory\n");
  EXPECT_EQ(dir_.Read("loom"), kOldProgram);
}

// The package manager owns a loom it installed: nothing is fetched or
// replaced, and the one error says how to update it.
TEST_F(SelfUpdateTest, RefusesAnExecutableThatAPackageOwns) {
  // A newer release is on offer, so the empty request list below shows that ownership is checked
  // before the network is used.
  server_.Serve(kVersionPath, {200, "0.4.1\n", ""});
  Publish("0.4.1", kNewProgram);
  // dpkg as it answers for a file it installed.
  test::TempDir dpkg;
  // The script repeats its second argument as the path, after the package and its architecture.
  // The error names just "loom", so the architecture has to be cut off.
  const std::filesystem::path query = dpkg.Write("dpkg-query", "#!/bin/sh\necho \"loom:amd64: $2\"\n");
  // Without the execute permission the script could not be run as a program.
  std::filesystem::permissions(query, std::filesystem::perms::owner_all);
  options_.package_query.program = query.string();

  Outcome outcome = Run();

  ASSERT_FALSE(outcome.result);
  EXPECT_EQ(outcome.result.error().message,
            "loom is installed by the Debian package loom: update it with apt instead "
            "(apt update && apt install --only-upgrade loom)");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(server_.Requests(), std::vector<std::string>{});
  ExpectUntouched();
}

TEST(DefaultUpdateOptions, UsesTheBuildSettingsAndTheRunningExecutable) {
  UpdateOptions options = DefaultUpdateOptions(kBuild, "0.4.2");
  EXPECT_EQ(options.version_string, kBuild);
  EXPECT_EQ(options.requested_version, "0.4.2");
  // The expected address and bundle are macros, so the test follows whatever values the build was
  // set up with.
  EXPECT_EQ(options.base_url, LOOM_EXPECTED_UPDATE_BASE_URL);
  EXPECT_EQ(options.https.ca_bundle, LOOM_EXPECTED_UPDATE_CA_BUNDLE);
  EXPECT_EQ(options.executable_path, "");
  EXPECT_EQ(options.os_name, "linux");
  EXPECT_EQ(options.executable_name, "loom");
  EXPECT_EQ(options.package_query.program, "/usr/bin/dpkg-query");
  EXPECT_EQ(options.package_query.timeout, std::chrono::seconds(10));
}

}  // namespace
}  // namespace loom
