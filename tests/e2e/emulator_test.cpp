// loom-emulator started on a data folder it cannot serve.
#include <gtest/gtest.h>

#include <string>

#include "config_store.h"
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

}  // namespace
}  // namespace loom::test
