#include "util/replace_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(ReplaceFile, WritesExactlyTheBytesAndModeGiven) {
  test::TempDir dir;
  const std::string path = (dir.path() / "a.json").string();
  mode_t old_mask = ::umask(077);
  for (mode_t mode : {0640, 0604, 0600}) {
    ASSERT_TRUE(ReplaceFile(path, std::string("x\0y", 3), mode));
    EXPECT_EQ(dir.Read("a.json"), std::string("x\0y", 3));
    EXPECT_EQ(ModeOf(path), mode);
  }
  ::umask(old_mask);
  auto bits = PermissionBits(path);
  ASSERT_TRUE(bits);
  EXPECT_EQ(*bits, 0600u);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"a.json"});
}

TEST(ReplaceFile, FollowsALinkOnlyWhenAsked) {
  test::TempDir dir;
  dir.Write("target.json", "old");
  fs::create_symlink("target.json", dir.path() / "link.json");
  const std::string link = (dir.path() / "link.json").string();

  ASSERT_TRUE(ReplaceFile(link, "followed", 0600, ReplaceTarget::kFollowLink));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.Read("target.json"), "followed");

  ASSERT_TRUE(ReplaceFile(link, "entry", 0600, ReplaceTarget::kEntry));
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(dir.Read("link.json"), "entry");
  EXPECT_EQ(dir.Read("target.json"), "followed");
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"link.json", "target.json"}));
}

TEST(ReplaceFile, ReportsFailuresUnderTheGivenName) {
  test::TempDir dir;
  const std::string path = (dir.path() / "missing" / "a.json").string();
  auto result = ReplaceFile(path, "x", 0600);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "open " + path + ": no such file or directory");
  auto bits = PermissionBits(path);
  ASSERT_FALSE(bits);
  EXPECT_EQ(bits.error().message, "stat " + path + ": no such file or directory");
}

// A write cut short by the file size limit leaves the old file whole and no
// temporary file; the limit's signal does not end the process.
TEST(ReplaceFile, FailedWriteLeavesTheOldFileWhole) {
  test::TempDir dir;
  const std::string path = (dir.path() / "a.json").string();
  dir.Write("a.json", "old content");
  auto write_beyond_limit = [&] {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 64;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = ReplaceFile(path, std::string(1000, 'n'), 0600);
    bool ok = !result && result.error().message == "write " + path + ": file too large" &&
              dir.Read("a.json") == "old content" && Listing(dir.path()) == std::set<std::string>{"a.json"};
    std::_Exit(ok ? 0 : 1);
  };
  EXPECT_EXIT(write_beyond_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("a.json"), "old content");
}

// Content produced while it is written: the pieces land in order, and a
// producer that fails half-way leaves the old file whole and no temporary file.
TEST(ReplaceFileFrom, WritesThePiecesOrLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = (dir.path() / "a.json").string();
  dir.Write("a.json", "old content");

  auto failed = ReplaceFileFrom(
      path,
      [](const FileSink& sink) -> Expected<void> {
        TRY(sink("half "));
        return Unexpected("document too large");
      },
      0600);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "document too large");
  EXPECT_EQ(dir.Read("a.json"), "old content");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"a.json"});

  ASSERT_TRUE(ReplaceFileFrom(
      path,
      [](const FileSink& sink) -> Expected<void> {
        TRY(sink("new "));
        return sink("content");
      },
      0600));
  EXPECT_EQ(dir.Read("a.json"), "new content");
}

}  // namespace
}  // namespace loom
