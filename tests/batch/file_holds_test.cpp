#include "batch/file_holds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

// Only a regular file holding exactly the bytes passes; everything else,
// including what would block or what cannot be opened, answers false.
TEST(FileHolds, OnlyARegularFileWithExactlyTheBytes) {
  test::TempDir dir;
  const std::string text = "{\"kind\": \"PolicySCA\"}\n";
  // Past the reader's stack buffer, with the difference in the last byte.
  const std::string large(20000, 'x');
  dir.Write("same.json", text);
  dir.Write("other.json", "{\"kind\": \"PolicyXYZ\"}\n");
  dir.Write("longer.json", text + " ");
  dir.Write("shorter.json", text.substr(1));
  dir.Write("empty.json", "");
  dir.Write("large.json", large);
  dir.Write("large-last.json", large.substr(1) + "y");
  dir.Write("folder/inside.json", text);
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.json").c_str(), 0600), 0);

  const struct {
    const char* name;
    std::string expected;
    bool holds;
  } cases[] = {
      {"same.json", text, true},     {"other.json", text, false},       {"longer.json", text, false},
      {"shorter.json", text, false}, {"empty.json", "", true},          {"empty.json", text, false},
      {"large.json", large, true},   {"large-last.json", large, false}, {"missing.json", text, false},
      {"folder", text, false},       {"pipe.json", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileHolds((dir.path() / c.name).string(), c.expected), c.holds)
        << c.name << " against " << c.expected.size() << " bytes";
  }
}

}  // namespace
}  // namespace loom
