// loom against the emulator serving TLS with a throwaway CA: an https:// API
// host connects with TLS and checks the certificate; a plaintext or TLS
// mismatch, an unknown CA or a wrong name ends the command with the call's
// error. The access token can come from a file that no output ever shows.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "online_fixture.h"
#include "support/loopback_listener.h"
#include "support/status_marks.h"
#include "support/test_certificates.h"

namespace loom::test {
namespace {

const std::string kListing =
    "+---+-----------+------+----------+-------------+\n"
    "| # |   KIND    |  ID  | DISABLED | DESCRIPTION |\n"
    "+---+-----------+------+----------+-------------+\n"
    "| 1 | Connector | card |          | card        |\n"
    "+---+-----------+------+----------+-------------+\n";

// A recognisable token, to see that no output ever shows a token file's content.
const std::string kMarker = "MARKER-7f3a";

class TlsTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    certificates_dir_ = new TempDir();
    certificates_ = new TestCertificates(MakeTestCertificates(certificates_dir_->path()));
    MakeServerCertificate(certificates_dir_->path(), "other", "other.example", "DNS:other.example");
  }
  static void TearDownTestSuite() {
    delete certificates_;
    delete certificates_dir_;
  }

  // The emulator holding Connector "card", serving TLS with the certificate
  // `name` (.pem and .key), or plaintext when `name` is empty.
  void StartWith(const std::string& name) {
    std::vector<std::string> flags;
    if (!name.empty()) {
      const std::filesystem::path dir = certificates_dir_->path();
      flags = {"--tls-cert", (dir / (name + ".pem")).string(), "--tls-key", (dir / (name + ".key")).string()};
    }
    StartEmulator({{"Connector", "card", "card", false, ConnectorDocument("card", false)}}, flags);
  }

  static std::string CA() { return certificates_->ca.string(); }

  // `list` with the emulator's project and token, and `flags`.
  ProcessResult List(const std::vector<std::string>& flags) const {
    std::vector<std::string> args = {"list", "--project-id", project_, "--access-token", token_};
    args.insert(args.end(), flags.begin(), flags.end());
    return LoomAs(args);
  }

  static TempDir* certificates_dir_;
  static TestCertificates* certificates_;
};

TempDir* TlsTest::certificates_dir_ = nullptr;
TestCertificates* TlsTest::certificates_ = nullptr;

void ExpectResult(const ProcessResult& result, const std::string& out, const std::string& err, int status,
                  const std::string& name) {
  EXPECT_EQ(result.out, out) << name;
  EXPECT_EQ(result.err, err) << name;
  EXPECT_EQ(result.status, status) << name;
}

TEST_F(TlsTest, HttpsHostTrustsTheGivenCAAndChecksTheName) {
  StartWith("server");
  ExpectResult(List({"--api-host", "https://" + host_, "--ca-file", CA()}), kListing, "", 0, "--ca-file");
  ExpectResult(List({"--api-host", "HTTPS://" + host_, "--ca-file", CA()}), kListing, "", 0, "upper case");
  const std::string port = host_.substr(host_.find(':'));
  ExpectResult(List({"--api-host", "https://localhost" + port, "--ca-file", CA()}), kListing, "", 0,
               "localhost");
  env_["CAFILE"] = CA();
  ExpectResult(List({"--api-host", "https://" + host_}), kListing, "", 0, "CAFILE");
  env_.clear();
}

// A connection that failed, as the gRPC library words it: `host` is the
// address it tried last, `code` the status of that attempt.
std::string ConnectError(const std::string& host, const std::string& code, const std::string& reason) {
  return "Error: rpc error: code = Unavailable desc = failed to connect to all addresses; last error: " +
         code + ": ipv4:" + host + ": " + reason + "\n";
}

std::string PlaintextError(const std::string& host, const std::string& reason) {
  return ConnectError(host, "UNAVAILABLE", reason);
}

// A TLS handshake that failed, with the library's reason.
std::string TlsError(const std::string& host, const std::string& reason) {
  return ConnectError(host, "UNKNOWN", reason);
}

TEST_F(TlsTest, HandshakeThatFailsEndsTheCommand) {
  const std::string unknown_ca =
      "Ssl handshake failed: SSL_ERROR_SSL: error:0A000086:SSL routines::certificate verify failed";
  StartWith("server");
  ExpectResult(List({"--api-host", "https://" + host_}), "", TlsError(host_, unknown_ca), 255, "system CAs");
  ExpectResult(List({"--api-host", "https://" + host_, "--ca-file", certificates_->stranger_ca.string()}), "",
               TlsError(host_, unknown_ca), 255, "another CA");
  ExpectResult(List({"--api-host", host_}), "", PlaintextError(host_, "Socket closed"), 255,
               "plaintext against TLS");
  ExpectResult(List({"--api-host", "http://" + host_, "--ca-file", CA()}), "",
               PlaintextError(host_, "Socket closed"), 255, "http against TLS");
  StartWith("other");
  ExpectResult(List({"--api-host", "https://" + host_, "--ca-file", CA()}), "",
               TlsError(host_, "Peer name 127.0.0.1 is not in peer certificate"), 255, "wrong address");
  const std::string port = host_.substr(host_.find(':'));
  // localhost is dialled at 127.0.0.1, which the message names.
  ExpectResult(List({"--api-host", "https://localhost" + port, "--ca-file", CA()}), "",
               TlsError(host_, "Peer name localhost is not in peer certificate"), 255, "wrong name");
  StartWith("");
  ExpectResult(
      List({"--api-host", "https://" + host_, "--ca-file", CA()}), "",
      TlsError(host_,
               "Ssl handshake failed: SSL_ERROR_SSL: error:0A00010B:SSL routines::wrong version number"),
      255, "TLS against plaintext");
}

TEST_F(TlsTest, ConnectionThatCannotBeMadeEndsTheCommand) {
  const std::string closed = ClosedHost();
  ExpectResult(List({"--api-host", "https://" + closed, "--ca-file", CA()}), "",
               TlsError(closed, "Failed to connect to remote host: Connection refused"), 255,
               "nothing listening");
  // A server that takes the connection and never answers the handshake: the
  // call's deadline ends the command, or, when the deadline is further away,
  // the library's own limit on a connection attempt (20 seconds), naming the
  // handshake; keepalive plays no part before the connection speaks HTTP/2.
  LoopbackListener silent;
  const std::string silent_host = "127.0.0.1:" + std::to_string(silent.port());
  ExpectResult(
      List({"--api-host", "https://" + silent_host, "--ca-file", CA(), "--request-timeout", "200ms"}), "",
      "Error: rpc error: code = DeadlineExceeded desc = context deadline exceeded\n", 255, "silent server");
  ExpectResult(List({"--api-host", "https://" + silent_host, "--ca-file", CA(), "--request-timeout", "5m"}),
               "", TlsError(silent_host, "Handshake read failed"), 255, "silent server, distant deadline");
}

// Documents larger than a TLS record travel both ways whole.
TEST_F(TlsTest, LargeDocumentsTravelWhole) {
  StartWith("server");
  const std::string description(40000, 'd');
  std::string document = ConnectorDocument("large", false);
  const std::string card = R"("description":"card")";
  document.replace(document.find(card), card.size(), R"("description":")" + description + "\"");
  const std::string file = work_.Write("large.json", document).string();
  const std::vector<std::string> tls = {"--api-host", "https://" + host_, "--ca-file", CA()};
  std::vector<std::string> args = {"apply", "-f", file, "--project-id", project_, "--access-token", token_};
  args.insert(args.end(), tls.begin(), tls.end());
  ExpectResult(LoomAs(args), "",
               "Validating:\n" + kOk + file + "\nApplying configs:\n" + kApplied + file + "\n", 0, "apply");
  args = {"get", "Connector", "large", "--project-id", project_, "--access-token", token_};
  args.insert(args.end(), tls.begin(), tls.end());
  // get prints the stored document on standard error; compared by equality,
  // since a failure would print 40 kB.
  ProcessResult got = LoomAs(args);
  EXPECT_TRUE(got.err == document + "\n");
  EXPECT_EQ(got.out, "");
  EXPECT_EQ(got.status, 0);
}

TEST_F(TlsTest, HostAndCAFileAreRefusedBeforeAnyCall) {
  const std::string form = ": expected HOST:PORT, http://HOST:PORT or https://HOST:PORT\n";
  const std::string key = (certificates_dir_->path() / "server.key").string();
  const std::string missing = (certificates_dir_->path() / "missing.pem").string();
  const std::string damaged =
      "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
  const std::string broken = work_.Write("broken.pem", damaged).string();
  // The right CA, then a damaged block: the whole file is refused, not cut
  // short at the damage.
  const std::string ca_text = certificates_dir_->Read(certificates_->ca.filename().string());
  const std::string bundle = work_.Write("bundle.pem", "# test CAs\r\n" + ca_text + damaged).string();
  // Both files hold one line before the damaged block's, the comment or a blank one.
  const std::string damaged_line = std::to_string(2 + std::count(ca_text.begin(), ca_text.end(), '\n'));
  const std::string unended =
      work_.Write("unended.pem", ca_text + "\n-----BEGIN CERTIFICATE-----\nMIIB\n").string();
  const struct {
    std::vector<std::string> flags;
    std::string err;
  } cases[] = {
      {{"--api-host", "ftp://127.0.0.1:1"},
       "Error: invalid --api-host \"ftp://127.0.0.1:1\": the scheme must be http:// or https://\n"},
      {{"--api-host", "https://127.0.0.1"}, "Error: invalid --api-host \"https://127.0.0.1\"" + form},
      {{"--api-host", "127.0.0.1:1/\x1b[2J"}, "Error: invalid --api-host \"127.0.0.1:1/\\x1b[2J\"" + form},
      {{"--api-host", "https://127.0.0.010:1"},
       "Error: invalid --api-host \"https://127.0.0.010:1\": 127.0.0.010 is not an IPv4 address in the usual "
       "form: four decimal numbers from 0 to 255, without leading zeros\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", key},
       "Error: CA file " + key + ": block 1 (line 1) is \"PRIVATE KEY\", not a certificate\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", bundle},
       "Error: CA file " + bundle + ": block 2 (line " + damaged_line +
           ") is a certificate that cannot be read\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", unended},
       "Error: CA file " + unended + ": block 2 (line " + damaged_line + ") has no END line\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", missing},
       "Error: open " + missing + ": no such file or directory\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", broken},
       "Error: CA file " + broken + ": block 1 (line 1) is a certificate that cannot be read\n"},
      {{"--api-host", "https://127.0.0.1:1", "--ca-file", work_.Write("empty.pem", "# nothing\n").string()},
       "Error: CA file " + (work_.path() / "empty.pem").string() + " holds no PEM certificate\n"},
  };
  for (const auto& c : cases) ExpectResult(List(c.flags), "", c.err, 255, c.flags[1]);
  work_.Write(".loom.yaml", "apiHost: tcp://127.0.0.1:1\n");
  ExpectResult(
      List({}), "Using config file: " + (work_.path() / ".loom.yaml").string() + "\n",
      "Error: invalid apiHost setting \"tcp://127.0.0.1:1\": the scheme must be http:// or https://\n", 255,
      "setting");
}

// Whichever API host wins by the usual precedence brings its scheme: a flag
// with https:// over a bare host in the settings file speaks TLS, and the
// other way round plaintext.
TEST_F(TlsTest, HostThatWinsDecidesTheScheme) {
  StartWith("server");
  // The home directory's settings file may name a CA file anywhere.
  const std::string settings = (home_.path() / ".loom.yaml").string();
  const std::string using_settings = "Using config file: " + settings + "\n";
  home_.Write(".loom.yaml", "apiHost: " + host_ + "\ncaFile: " + CA() + "\n");
  ExpectResult(List({"--api-host", "https://" + host_}), using_settings + kListing, "", 0, "flag https");
  home_.Write(".loom.yaml", "apiHost: https://" + host_ + "\ncaFile: " + CA() + "\n");
  ExpectResult(List({}), using_settings + kListing, "", 0, "settings https");
  env_["APIHOST"] = host_;
  ExpectResult(List({}), using_settings, PlaintextError(host_, "Socket closed"), 255, "bare APIHOST");
}

TEST_F(TlsTest, AccessTokenFromAFileNeverShown) {
  token_ = kMarker;
  StartWith("server");
  const std::string token_file = work_.Write("token", kMarker + "\n").string();
  const std::vector<std::string> tls = {"--api-host", "https://" + host_, "--ca-file",
                                        CA(),         "--project-id",     project_};
  std::vector<std::string> args = {"list", "--access-token-file", token_file};
  args.insert(args.end(), tls.begin(), tls.end());
  ExpectResult(LoomAs(args), kListing, "", 0, "--access-token-file");

  env_["ACCESSTOKENFILE"] = token_file;
  args = {"list"};
  args.insert(args.end(), tls.begin(), tls.end());
  ExpectResult(LoomAs(args), kListing, "", 0, "ACCESSTOKENFILE");
  // A token given directly wins over the file.
  args.insert(args.end(), {"--access-token", "other"});
  ExpectResult(LoomAs(args), "", "Error: rpc error: code = Unauthenticated desc = invalid access token\n",
               255, "--access-token over ACCESSTOKENFILE");
  env_.clear();

  const std::string settings = work_.Write(".loom.yaml", "accessTokenFile: " + token_file + "\n").string();
  args = {"list"};
  args.insert(args.end(), tls.begin(), tls.end());
  ExpectResult(LoomAs(args), "Using config file: " + settings + "\n" + kListing, "", 0,
               "accessTokenFile setting");
  std::filesystem::remove(settings);

  const std::string rule = "; only printable ASCII characters can be sent to the API\n";
  const struct {
    std::string content;
    std::string err;
  } refused[] = {
      {kMarker + "\r\n\r\n",
       "Error: access token file " + token_file + " holds a carriage return at position 12" + rule},
      {kMarker + " \xC3\xA9\n",
       "Error: access token file " + token_file + " holds a non-ASCII byte 0xc3 at position 13" + rule},
      {std::string(64 << 10, 'M') + kMarker,
       "Error: access token file: read " + token_file + ": file exceeds the limit of 64 KiB\n"},
  };
  for (const auto& c : refused) {
    work_.Write("token", c.content);
    args = {"list", "--access-token-file", token_file};
    args.insert(args.end(), tls.begin(), tls.end());
    ProcessResult result = LoomAs(args);
    ExpectResult(result, "", c.err, 255, c.err);
    EXPECT_EQ(result.err.find(kMarker), std::string::npos);
  }
  std::filesystem::permissions(token_file, std::filesystem::perms::none);
  if (::geteuid() != 0) {
    args = {"list", "--access-token-file", token_file};
    args.insert(args.end(), tls.begin(), tls.end());
    ExpectResult(LoomAs(args), "", "Error: access token file: open " + token_file + ": permission denied\n",
                 255, "unreadable");
  }
}

}  // namespace
}  // namespace loom::test
