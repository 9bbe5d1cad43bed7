/*
 * Runs HttpsGet against a real TLS server on the loopback address and checks the response, the
 * error text and, in several tests, which paths the server saw. The certificates are made once for
 * the suite, while each fixture test gets its own server, so replies and the request log start
 * empty. A test registers its replies first, then calls HttpsGet with options that trust the test
 * CA or deliberately do not. The last two tests need no server: they connect to a port where
 * nothing listens.
 */
#include "update/https_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/loopback_listener.h"
#include "support/temp_dir.h"
#include "update/https_test_server.h"

namespace loom {
namespace {

using test::HttpsTestServer;

class HttpsGetTest : public ::testing::Test {
 protected:
  // Must run before a fixture object exists, because the initializer of server_ dereferences
  // certificates_.
  static void SetUpTestSuite() {
    // A proxy configured on the machine must not be asked for loopback addresses.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // Both spellings are set since libcurl looks at either; the final 1 overwrites a value
    // inherited from the environment.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    dir_ = new test::TempDir();
    // The result holds paths into dir_, not the certificates themselves, so the directory has to
    // stay until the last test is done.
    certificates_ = new test::TestCertificates(test::MakeTestCertificates(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete certificates_;
    delete dir_;
  }

  // Sets only the CA file; the time and size limits keep their defaults unless a test changes
  // them.
  HttpsOptions Trusting() const { return HttpsOptions{certificates_->ca.string()}; }

  static test::TempDir* dir_;
  static test::TestCertificates* certificates_;
  HttpsTestServer server_{*certificates_};
};

test::TempDir* HttpsGetTest::dir_ = nullptr;
test::TestCertificates* HttpsGetTest::certificates_ = nullptr;

TEST_F(HttpsGetTest, ReturnsStatusAndExactBody) {
  std::string binary;
  // 768 bytes, each byte value three times, so a body cut at a NUL or with altered line endings
  // would show.
  for (int i = 0; i < 3 * 256; ++i) binary.push_back(static_cast<char>(i & 0xff));
  server_.Serve("/bin", {200, binary, ""});
  server_.Serve("/gone", {404, "no such release\n", ""});

  Expected<HttpsResponse> found = HttpsGet(server_.Url() + "/bin", Trusting());
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_EQ(found->status, 200);
  EXPECT_EQ(found->body, binary);

  // An error status is still a completed transfer: the result holds a value, and the caller has to
  // look at the status itself.
  Expected<HttpsResponse> missing = HttpsGet(server_.Url() + "/gone", Trusting());
  ASSERT_TRUE(missing) << missing.error().message;
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "no such release\n");
}

TEST_F(HttpsGetTest, FollowsRedirectsToHttpsOnly) {
  server_.Serve("/moved", {302, "", server_.Url() + "/target"});
  server_.Serve("/target", {200, "arrived", ""});
  server_.Serve("/downgrade", {302, "", "http://127.0.0.1:" + std::to_string(server_.port()) + "/target"});

  Expected<HttpsResponse> moved = HttpsGet(server_.Url() + "/moved", Trusting());
  ASSERT_TRUE(moved) << moved.error().message;
  EXPECT_EQ(moved->body, "arrived");

  Expected<HttpsResponse> downgraded = HttpsGet(server_.Url() + "/downgrade", Trusting());
  ASSERT_FALSE(downgraded);
  EXPECT_NE(downgraded.error().message.find("http"), std::string::npos) << downgraded.error().message;
  // "/target" appears once, reached through "/moved"; no request is logged after "/downgrade".
  EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/moved", "/target", "/downgrade"}));
}

TEST_F(HttpsGetTest, RefusesOtherSchemesWithoutARequest) {
  // The last URL has no scheme at all, so the message quotes an empty one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://127.0.0.1:" + std::to_string(server_.port()) + "/x", "unsupported protocol scheme \"http\""},
      {"file:///etc/passwd", "unsupported protocol scheme \"file\""},
      {"127.0.0.1/x", "unsupported protocol scheme \"\""},
  };
  for (const auto& [url, message] : cases) {
    Expected<HttpsResponse> response = HttpsGet(url, Trusting());
    ASSERT_FALSE(response) << url;
    EXPECT_EQ(response.error().message, message);
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(HttpsGetTest, VerifiesTheServerCertificate) {
  server_.Serve("/version", {200, "9.9.9", ""});
  // Neither the system store nor an unrelated CA vouches for the test server.
  for (const HttpsOptions& options : {HttpsOptions{}, HttpsOptions{certificates_->stranger_ca.string()}}) {
    Expected<HttpsResponse> response = HttpsGet(server_.Url() + "/version", options);
    ASSERT_FALSE(response) << options.ca_bundle;
    EXPECT_NE(response.error().message.find("certificate"), std::string::npos) << response.error().message;
  }
  // The client gives up during the handshake, before it sends a request, so the path never reaches
  // the log although a reply is registered.
  EXPECT_TRUE(server_.Requests().empty());
}

// A server that stalls or sends without end ends the request in bounded time,
// naming the limit that ended it.
TEST_F(HttpsGetTest, GivesUpOnStallingAndEndlessAnswers) {
  using Mode = HttpsTestServer::Reply::Mode;
  using std::chrono::milliseconds;
  server_.Serve("/stall", {200, "", "", Mode::kStall});
  server_.Serve("/endless", {200, "", "", Mode::kEndless});
  // One byte over the limit and, below, exactly the limit of 1,048,576 bytes: the limit itself is
  // still allowed.
  server_.Serve("/large", {200, std::string((1 << 20) + 1, 'x'), ""});
  server_.Serve("/fits", {200, std::string(1 << 20, 'x'), ""});
  test::LoopbackListener silent;  // takes connections and never speaks TLS
  const std::string silent_url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
  HttpsOptions options = Trusting();
  options.connect_timeout = milliseconds(5000);
  options.low_speed_time = std::chrono::seconds(1);
  options.total_timeout = milliseconds(10000);
  options.max_body_bytes = size_t{1} << 20;
  HttpsOptions short_connect = options;
  // The silent listener accepts the TCP connection, so this limit only ends the request if it
  // covers the TLS handshake too.
  short_connect.connect_timeout = milliseconds(300);
  HttpsOptions short_total = options;
  // Shorter than the 1 s stall limit, so the same "/stall" reply now ends by the total time. With
  // the base options the stall limit comes first, well before the 10 s total.
  short_total.total_timeout = milliseconds(600);
  // "/large" announces its size in Content-Length and "/endless" sends no length, yet both must
  // end with the same error.
  const struct {
    std::string url;
    HttpsOptions options;
    std::string error;
  } cases[] = {
      {silent_url, short_connect, "no connection within 300 ms"},
      {server_.Url() + "/stall", options, "the transfer stalled: less than 1024 bytes a second for 1 s"},
      {server_.Url() + "/stall", short_total, "the transfer took longer than 600 ms"},
      {server_.Url() + "/endless", options, "the answer exceeds the limit of 1 MiB"},
      {server_.Url() + "/large", options, "the answer exceeds the limit of 1 MiB"},
  };
  for (const auto& c : cases) {
    Expected<HttpsResponse> response = HttpsGet(c.url, c.options);
    ASSERT_FALSE(response) << c.url;
    EXPECT_EQ(response.error().message, c.error) << c.url;
  }
  Expected<HttpsResponse> fits = HttpsGet(server_.Url() + "/fits", options);
  ASSERT_TRUE(fits) << fits.error().message;
  EXPECT_EQ(fits->body.size(), size_t{1} << 20);
}

TEST(HttpsGet, ReportsTheCauseOfAFailedConnection) {
  // Nothing listens on port 1.
  Expected<HttpsResponse> response = HttpsGet("https://127.0.0.1:1/");
  ASSERT_FALSE(response);
  EXPECT_NE(response.error().message.find("127.0.0.1 port 1"), std::string::npos) << response.error().message;
}

// Commands that never go online must not load libcurl; the check runs in a
// fresh process so that earlier tests cannot have loaded it already.
TEST(HttpsGetDeathTest, LoadsLibcurlAtTheFirstRequest) {
  // This style starts the test binary again for the child. A plain fork would inherit a libcurl
  // that earlier tests had loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto loaded = [] {
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the probe does
    // not load it. A handle obtained this way counts as a reference and is closed again.
    void* handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  };
  // The exit code tells the failures apart: 1 means loaded too early, 2 not loaded after the
  // request, 3 both. The request itself fails, which does not matter here, as attempting it must
  // be enough to load the library.
  EXPECT_EXIT(
      {
        bool before = loaded();
        (void)HttpsGet("https://127.0.0.1:1/");
        bool after = loaded();
        std::_Exit((before ? 1 : 0) + (after ? 0 : 2));
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace loom
