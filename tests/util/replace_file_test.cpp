/*
 * Exercises replacing a file as a whole and creating one under the first free name. ReplaceFile
 * takes finished content and ReplaceFileFrom a producer; when either fails, the old file must
 * still be there unchanged. WriteNewFile instead asks a callback for one candidate name after
 * another and never replaces an entry. Many tests compare the folder's complete listing at the
 * end, so a temporary file left behind shows up as an extra name.
 */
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
using test::Listing;
using test::ModeOf;

TEST(ReplaceFile, WritesExactlyTheBytesAndModeGiven) {
  test::TempDir dir;
  const std::string path = (dir.path() / "a.json").string();
  // This mask would cut both 0640 and 0604 down to 0600. From the second round on, the file
  // already exists with another mode, so the test also shows that the mode given wins over the old
  // file's.
  mode_t old_mask = ::umask(077);
  for (mode_t mode : {0640, 0604, 0600}) {
    // The explicit length keeps the NUL and the byte after it; the literal alone would end at "x".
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

  // The link stays a link and the new bytes land in the file it points to.
  ASSERT_TRUE(ReplaceFile(link, "followed", 0600, ReplaceTarget::kFollowLink));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.Read("target.json"), "followed");

  // Here the link itself is replaced by a regular file, so its former target keeps the bytes of
  // the previous step.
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
  // The content goes to a temporary file first, yet the message carries the path the caller gave.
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
  // This runs in the child process of EXPECT_EXIT. It lowers the hard limit too, which an
  // unprivileged process cannot raise again, so it must not run in the test process itself.
  auto write_beyond_limit = [&] {
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 64;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto result = ReplaceFile(path, std::string(1000, 'n'), 0600);
    // A failed expectation in the child would not reach the parent, so the checks are folded into
    // one flag that travels back as the exit code.
    bool ok = !result && result.error().message == "write " + path + ": file too large" &&
              dir.Read("a.json") == "old content" && Listing(dir.path()) == std::set<std::string>{"a.json"};
    std::_Exit(ok ? 0 : 1);
  };
  // A child ended by the limit's signal has no exit code and fails this check as well.
  EXPECT_EXIT(write_beyond_limit(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.Read("a.json"), "old content");
}

// The temporary file's name must fit wherever the final name fits, up to
// the longest name the file system allows.
TEST(ReplaceFile, WritesNamesUpToTheLongestAllowed) {
  // At 255 bytes there is no room to append anything, so a temporary name made by adding a suffix
  // to the full name would be refused by the file system.
  for (size_t length : {229, 240, 250, 255}) {
    test::TempDir dir;
    const std::string name(length, 'n');
    const std::string path = (dir.path() / name).string();
    auto result = ReplaceFile(path, "content", 0600);
    ASSERT_TRUE(result) << length << ": " << result.error().message;
    EXPECT_EQ(dir.Read(name), "content");
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{name});
  }
}

TEST(WriteNewFile, TakesTheFirstFreeNameAndReplacesNothing) {
  test::TempDir dir;
  dir.Write("a.0", "first");
  // A file, a link to a file and a dangling link each count as taken. Attempts start at 0, so the
  // first free name is that of attempt 3.
  fs::create_symlink("a.0", dir.path() / "a.1");
  fs::create_symlink("nowhere", dir.path() / "a.2");
  auto name = [&dir](int attempt) { return (dir.path() / ("a." + std::to_string(attempt))).string(); };

  auto written = WriteNewFile(name, "fourth", 0640);
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(*written, name(3));
  EXPECT_EQ(dir.Read("a.3"), "fourth");
  EXPECT_EQ(ModeOf(name(3)), 0640u);
  EXPECT_EQ(dir.Read("a.0"), "first");
  // The dangling link still points to "nowhere", and the listing below shows that no such file was
  // created through it.
  EXPECT_EQ(fs::read_symlink(dir.path() / "a.2"), "nowhere");
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"a.0", "a.1", "a.2", "a.3"}));
}

TEST(WriteNewFile, GivesUpWhenEveryNameIsTakenAndLeavesNothingBehind) {
  test::TempDir dir;
  const std::string taken = dir.Write("taken", "kept").string();
  int attempts = 0;
  // The callback offers the same taken name each time, so only the bound on attempts can end the
  // search.
  auto written = WriteNewFile(
      [&](int) {
        ++attempts;
        return taken;
      },
      "new", 0600);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, "create " + taken + ": file exists");
  EXPECT_EQ(attempts, kMaxNewFileCandidates);
  EXPECT_EQ(dir.Read("taken"), "kept");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"taken"});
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
        // The first piece is accepted before the producer fails, so there is unfinished output to
        // discard. The producer's own message comes back without a path added.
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
