// loom-emulator started on a data folder it cannot serve.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "client/details.h"
#include "client/grpc_config_service.h"
#include "config_store.h"
#include "online_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace loom::test {
namespace {

// An ID that is not UTF-8 could never be sent in a listing, so every listing
// would fail; the emulator refuses to start on such a folder instead.
TEST(Emulator, RefusesAStoredIdThatIsNotUtf8) {
  TempDir data;
  const std::string dir = (data.path() / "store").string();
  {
    auto store = emulator::ConfigStore::Open(dir);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Put({"Connector", "card-\xE9", "Latin-1 name", false, "{}"}));
  }
  // An emulator that starts anyway serves until it is stopped.
  ProcessOptions options;
  options.timeout_seconds = 10;
  ProcessResult result = RunProcess(
      {LOOM_EMULATOR_BIN, "--port", "0", "--project-id", "proj", "--access-token", "tok", "--data-dir", dir},
      options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "loom-emulator: store file " + dir +
                            "/configurations.store holds a configuration whose ID is not UTF-8 text (kind "
                            "\"Connector\", ID \"card-\\xe9\"); the API can send only UTF-8 text\n");
  EXPECT_EQ(result.status, 1);
}

// An emulator on `dir` and the endpoint it listens on.
std::unique_ptr<BackgroundProcess> StartOn(const std::string& dir, std::string& host) {
  auto emulator = std::make_unique<BackgroundProcess>(std::vector<std::string>{
      LOOM_EMULATOR_BIN, "--port", "0", "--project-id", "proj", "--access-token", "tok", "--data-dir", dir});
  std::optional<std::string> line = emulator->ReadLine();
  EXPECT_TRUE(line && line->rfind("listening on ", 0) == 0) << line.value_or("no line");
  if (line) host = line->substr(13, line->size() - 14);
  return emulator;
}

// An apply is acknowledged once it is on disk: the emulator killed outright
// right after the last answer loses none of them, and serves them all again.
TEST(Emulator, KeepsEveryAcknowledgedApplyWhenKilled) {
  TempDir data;
  const std::string dir = (data.path() / "store").string();
  std::string host;
  auto emulator = StartOn(dir, host);
  std::vector<std::string> expected;
  {
    auto service = OpenConfigService(Details{"proj", "tok", host});
    ASSERT_TRUE(service);
    for (int i = 0; i < 30; ++i) {
      const std::string name = "conn-" + std::to_string(100 + i);
      auto applied = (*service)->ConfigurationApply(ConnectorDocument(name, i % 2 == 0));
      ASSERT_TRUE(applied && applied->Success) << name;
      expected.push_back(name);
    }
    auto deleted = (*service)->ConfigurationDelete("Connector", "conn-100");
    ASSERT_TRUE(deleted && deleted->Success);
    expected.erase(expected.begin());
  }
  ASSERT_EQ(::kill(emulator->pid(), SIGKILL), 0);
  emulator.reset();

  emulator = StartOn(dir, host);
  auto service = OpenConfigService(Details{"proj", "tok", host});
  ASSERT_TRUE(service);
  auto listed = (*service)->ConfigurationList("", "");
  ASSERT_TRUE(listed) << listed.error().message;
  std::vector<std::string> ids;
  for (const auto& item : *listed) ids.push_back(item.ID);
  EXPECT_EQ(ids, expected);
  auto one = (*service)->ConfigurationGet("Connector", "conn-101");
  ASSERT_TRUE(one);
  EXPECT_EQ(*one, ConnectorDocument("conn-101", false));
}

}  // namespace
}  // namespace loom::test
