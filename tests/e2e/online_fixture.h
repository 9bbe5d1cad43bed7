#pragma once

// What the end-to-end tests of the online commands share: loom-emulator on a
// free loopback port, its store filled beforehand, and loom run in a clean
// environment with the emulator's credentials.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/details.h"
#include "client/grpc_config_service.h"
#include "config_store.h"
#include "support/help_fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "util/file_io.h"

namespace loom::test {

using emulator::StoredConfiguration;

/// A loopback endpoint where nothing listens: a port bound once to learn a
/// free number, then released.
inline std::string ClosedHost() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

/// A valid connector document named `name`, compact, with its metadata's
/// "disabled" member set as given.
inline std::string ConnectorDocument(const std::string& name, bool disabled) {
  return R"({"kind":"Connector","metadata":{"name":")" + name + R"(","description":"card","disabled":)" +
         (disabled ? "true" : "false") +
         R"(},"specVersion":"v1","selector":{"priority":50,"expressions":[]},)"
         R"("spec":{"library":"sandbox","configuration":"eyJtb2RlIjoiZHluYW1pYyJ9"}})";
}

class OnlineTest : public ::testing::Test {
 protected:
  /// Starts loom-emulator holding `items`, with `flags` after the credentials
  /// project_ and token_.
  void StartEmulator(const std::vector<StoredConfiguration>& items = {},
                     const std::vector<std::string>& flags = {}) {
    emulator_.reset();
    data_ = std::make_unique<TempDir>();
    auto store = emulator::ConfigStore::Open((data_->path() / "store").string());
    ASSERT_TRUE(store) << store.error().message;
    for (const StoredConfiguration& item : items) ASSERT_TRUE(store->Put(item));
    std::vector<std::string> argv = {LOOM_EMULATOR_BIN,
                                     "--port",
                                     "0",
                                     "--project-id",
                                     project_,
                                     "--access-token",
                                     token_,
                                     "--data-dir",
                                     (data_->path() / "store").string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    emulator_ = std::make_unique<BackgroundProcess>(argv);
    std::optional<std::string> line = emulator_->ReadLine();
    ASSERT_TRUE(line) << "the emulator printed no port";
    const std::string prefix = "listening on ";
    ASSERT_EQ(line->rfind(prefix, 0), 0u) << *line;
    host_ = line->substr(prefix.size(), line->size() - prefix.size() - 1);
  }

  /// Runs loom with `args` as given, in a clean environment (env_ only) whose
  /// home and working directory hold no settings file unless a test writes one.
  ProcessResult LoomAs(std::vector<std::string> args, int umask = -1) const {
    args.insert(args.begin(), LOOM_BIN);
    ProcessOptions options;
    options.clear_env = true;
    options.env = env_;
    options.env["HOME"] = home_.path().string();
    // An offset of its own, so that local time is told apart from UTC.
    options.env["TZ"] = "LOOM-3";
    options.cwd = work_.path().string();
    options.umask = umask;
    options.input = input_;
    return RunProcess(args, options);
  }

  /// Runs loom with `args` and the emulator's endpoint and credentials.
  ProcessResult Loom(std::vector<std::string> args, int umask = -1) const {
    args.insert(args.end(), {"--api-host", host_, "--project-id", project_, "--access-token", token_});
    return LoomAs(std::move(args), umask);
  }

  /// The service as the emulator's project sees it, for checking what it holds.
  std::unique_ptr<ConfigService> Service() const {
    auto service = OpenConfigService(Details{project_, token_, host_});
    EXPECT_TRUE(service);
    return service ? std::move(*service) : nullptr;
  }

  /// What the emulator holds, as "Kind/ID" texts in its order.
  std::vector<std::string> StoredKeys() const {
    std::vector<std::string> keys;
    auto items = Service()->ConfigurationList("", "");
    EXPECT_TRUE(items) << items.error().message;
    if (items) {
      for (const auto& item : *items) keys.push_back(item.Kind + "/" + item.ID);
    }
    return keys;
  }

  static constexpr const char* kProject = "proj";
  static constexpr const char* kToken = "tok";

  /// The credentials the emulator demands and Loom passes; set before StartEmulator.
  std::string project_ = kProject;
  std::string token_ = kToken;
  /// What loom finds on its standard input.
  std::string input_;
  /// Variables loom finds in its environment, besides HOME and TZ.
  std::map<std::string, std::optional<std::string>> env_;

  TempDir home_;
  TempDir work_;
  std::unique_ptr<TempDir> data_;
  std::unique_ptr<BackgroundProcess> emulator_;
  std::string host_;
};

}  // namespace loom::test
