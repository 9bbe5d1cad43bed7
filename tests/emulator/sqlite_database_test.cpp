#include "sqlite_database.h"

#include <gtest/gtest.h>

#include <string>

namespace loom::emulator {
namespace {

// A setting the library cannot apply is ignored without an error; reading it
// back is what tells.
TEST(SqliteDatabase, SetPragmaFailsUnlessTheSettingReadsBack) {
  const struct {
    const char* name;
    const char* value;
    const char* reads;
    const char* error;  // "" when the setting takes
  } cases[] = {
      {"synchronous", "FULL", "2", ""},
      {"busy_timeout", "10000", "10000", ""},
      // A database in memory keeps its log in memory.
      {"journal_mode", "WAL", "wal", "store in memory: cannot set journal_mode to WAL (it reads memory)"},
      {"no_such_setting", "1", "1", "store in memory: cannot set no_such_setting to 1 (it reads nothing)"},
  };
  for (const auto& c : cases) {
    auto db = SqliteDatabase::OpenInMemory();
    ASSERT_TRUE(db) << db.error().message;
    Expected<void> set = db->SetPragma(c.name, c.value, c.reads);
    EXPECT_EQ(set ? "" : set.error().message, c.error) << c.name;
  }
}

}  // namespace
}  // namespace loom::emulator
