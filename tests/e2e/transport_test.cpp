// loom's connections as real endpoints and networks treat them, over
// plaintext and over TLS alike: a server that ends each connection with
// GOAWAY soon after it opens (as one with a maximum connection age, or a load
// balancer, does), and an HTTP proxy that the connections must go through.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/connect_proxy.h"
#include "online_fixture.h"
#include "support/status_marks.h"
#include "support/test_certificates.h"

namespace loom::test {
namespace {

namespace fs = std::filesystem;

const std::string kListing =
    "+---+-----------+------+----------+-------------+\n"
    "| # |   KIND    |  ID  | DISABLED | DESCRIPTION |\n"
    "+---+-----------+------+----------+-------------+\n"
    "| 1 | Connector | card |          | card        |\n"
    "+---+-----------+------+----------+-------------+\n";

class TransportTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    certificates_dir_ = new TempDir();
    certificates_ = new TestCertificates(MakeTestCertificates(certificates_dir_->path()));
  }
  static void TearDownTestSuite() {
    delete certificates_;
    delete certificates_dir_;
  }

  // The emulator holding `items`, serving TLS when `tls`, with `flags`.
  void StartServing(bool tls, const std::vector<StoredConfiguration>& items,
                    std::vector<std::string> flags = {}) {
    if (tls) {
      flags.insert(flags.end(), {"--tls-cert", certificates_->server_cert.string(), "--tls-key",
                                 certificates_->server_key.string()});
    }
    StartEmulator(items, flags);
  }

  // `args` with the emulator's endpoint, https:// and the CA file when `tls`,
  // and its credentials.
  ProcessResult Run(bool tls, std::vector<std::string> args) const {
    args.insert(args.end(), {"--project-id", project_, "--access-token", token_});
    if (tls) {
      args.insert(args.end(), {"--api-host", "https://" + host_, "--ca-file", certificates_->ca.string()});
    } else {
      args.insert(args.end(), {"--api-host", host_});
    }
    return LoomAs(args);
  }

  static TempDir* certificates_dir_;
  static TestCertificates* certificates_;
};

TempDir* TransportTest::certificates_dir_ = nullptr;
TestCertificates* TransportTest::certificates_ = nullptr;

// Every connection is sent GOAWAY a millisecond after it opens, so the calls
// of one command go over many connections: each command still succeeds.
TEST_F(TransportTest, CommandsCarryOnAcrossConnectionsClosedByTheServer) {
  for (const bool tls : {false, true}) {
    const std::string name = tls ? "TLS" : "plaintext";
    StartServing(tls, {}, {"--max-connection-age", "1"});
    TempDir docs;
    std::string validated = "Validating:\n";
    std::string applied = "Applying configs:\n";
    std::vector<std::string> keys;
    for (const std::string id : {"card-a", "card-b", "card-c", "card-d", "card-e"}) {
      const std::string path = docs.Write(id + ".json", ConnectorDocument(id, false)).string();
      validated += kOk + path + "\n";
      applied += kApplied + path + "\n";
      keys.push_back("Connector/" + id);
    }
    ProcessResult apply = Run(tls, {"apply", "-d", docs.path().string()});
    EXPECT_EQ(apply.out, "") << name;
    EXPECT_EQ(apply.err, validated + applied) << name;
    EXPECT_EQ(apply.status, 0) << name;

    // Every document is stored as it was written.
    ProcessResult diff = Run(tls, {"diff", "-d", docs.path().string()});
    std::string compared = "Comparing with stored configs:\n";
    for (const std::string& key : keys) {
      compared += kUnchanged + (docs.path() / (key.substr(key.find('/') + 1) + ".json")).string() + "\n";
    }
    EXPECT_EQ(diff.out, "") << name;
    EXPECT_EQ(diff.err, validated + compared) << name;
    EXPECT_EQ(diff.status, 0) << name;

    // The folder of the other pass's backup goes first.
    for (const fs::directory_entry& entry : fs::directory_iterator(work_.path()))
      fs::remove_all(entry.path());
    ProcessResult backup = Run(tls, {"backup", "Connector"});
    EXPECT_EQ(backup.out, "") << name;
    EXPECT_EQ(backup.err, "") << name;
    EXPECT_EQ(backup.status, 0) << name;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_.path()))
      folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u) << name;
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folders[0] / "Connector")) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, keys.size()) << name;
  }
}

// With a proxy named by https_proxy or grpc_proxy, every connection goes
// through it as a CONNECT tunnel, with TLS inside the tunnel; no_proxy naming
// the host goes direct.
TEST_F(TransportTest, ConnectionsGoThroughTheProxyTheEnvironmentNames) {
  for (const bool tls : {false, true}) {
    StartServing(tls, {{"Connector", "card", "card", false, ConnectorDocument("card", false)}});
    const struct {
      std::map<std::string, std::optional<std::string>> env;
      size_t tunnels;
      std::string name;
    } cases[] = {
        {{{"https_proxy", ""}}, 1, "https_proxy"},
        {{{"grpc_proxy", ""}}, 1, "grpc_proxy"},
        {{{"https_proxy", ""}, {"no_proxy", "127.0.0.1"}}, 0, "no_proxy"},
    };
    for (const auto& c : cases) {
      const std::string name = c.name + (tls ? " TLS" : " plaintext");
      ConnectProxy proxy;
      env_ = c.env;
      for (auto& [key, value] : env_) {
        if (key != "no_proxy") value = proxy.Url();
      }
      ProcessResult result = Run(tls, {"list"});
      EXPECT_EQ(result.out, kListing) << name;
      EXPECT_EQ(result.err, "") << name;
      EXPECT_EQ(result.status, 0) << name;
      EXPECT_EQ(proxy.Targets(), std::vector<std::string>(c.tunnels, host_)) << name;
    }
    env_.clear();
  }
}

}  // namespace
}  // namespace loom::test
