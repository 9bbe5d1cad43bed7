/*
 * Checks how ReplaceExecutable swaps a program for new bytes, and what is on disk after a step
 * fails. The new bytes go to ".loom.new" beside the program, the old program is renamed to
 * ".loom.old", the new file is renamed into place and the old copy is removed. Each test works in
 * its own temporary directory. Failures come from real obstacles in the file system or from a
 * rename function, passed as the third argument, that refuses chosen calls.
 */
#include "update/replace_executable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

class ReplaceExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = dir_.Write("loom", "old program");
    fs::permissions(exe_, fs::perms(0755));
  }

  // Declared before the paths below, whose initializers read it; members are initialized in order
  // of declaration.
  test::TempDir dir_;
  fs::path exe_;
  fs::path new_path_ = dir_.path() / ".loom.new";
  fs::path old_path_ = dir_.path() / ".loom.old";
};

TEST_F(ReplaceExecutableTest, InstallsTheNewBytesExecutableAndCleansUp) {
  dir_.Write(".loom.old", "left over from an earlier update");
  // The new program is runnable by everyone whatever the umask.
  mode_t saved_umask = umask(077);
  // Under umask 077 a file created with mode 0755 would end up as 0700, so the mode has to be set
  // separately. The explicit length of 11 keeps the NUL and what follows it.
  Expected<void> replaced = ReplaceExecutable(exe_, std::string("new\0program", 11));
  // The umask belongs to the whole process, so it is restored before an assertion can leave the
  // test.
  umask(saved_umask);

  ASSERT_TRUE(replaced) << replaced.error().message;
  EXPECT_EQ(dir_.Read("loom"), std::string("new\0program", 11));
  EXPECT_EQ(test::ModeOf(exe_), 0755u);
  EXPECT_FALSE(fs::exists(new_path_));
  EXPECT_FALSE(fs::exists(old_path_));
}

// Whatever is left under the ".new" name, a link to another file included, is
// cleared away: the other file is neither written nor made executable.
TEST_F(ReplaceExecutableTest, NeverWritesThroughWhatIsLeftUnderTheNewName) {
  const fs::path victim = dir_.Write("victim", "someone else's file");
  fs::permissions(victim, fs::perms(0600));
  // Opening the dangling link for writing would create "nothing", which is why its absence is
  // checked below.
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"link", [&] { fs::create_symlink(victim, new_path_); }},
      {"dangling link", [&] { fs::create_symlink(dir_.path() / "nothing", new_path_); }},
      {"stale file", [&] { dir_.Write(".loom.new", "half a program"); }},
  };
  for (const auto& c : cases) {
    // The previous round installed the new program; without this reset the content check could
    // pass on that round's result.
    dir_.Write("loom", "old program");
    c.plant();
    Expected<void> replaced = ReplaceExecutable(exe_, "new program");
    ASSERT_TRUE(replaced) << c.what << ": " << replaced.error().message;
    EXPECT_EQ(dir_.Read("loom"), "new program") << c.what;
    EXPECT_EQ(test::ModeOf(exe_), 0755u);
    EXPECT_EQ(dir_.Read("victim"), "someone else's file") << c.what;
    EXPECT_EQ(test::ModeOf(victim), 0600u) << c.what;
    EXPECT_FALSE(fs::exists(dir_.path() / "nothing")) << c.what;
    // symlink_status looks at the link itself. Following it would report a leftover dangling link
    // as absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(new_path_))) << c.what;
  }
}

TEST_F(ReplaceExecutableTest, LeavesTheExecutableWhenItCannotBeMovedAside) {
  // A non-empty directory holds the old copy's name and cannot be removed.
  dir_.Write(".loom.old/keep", "x");

  Expected<void> replaced = ReplaceExecutable(exe_, "new program");

  ASSERT_FALSE(replaced);
  // Renaming a file onto a directory fails, and the message names the step, both paths and the
  // system's reason.
  EXPECT_EQ(replaced.error().message,
            "rename " + exe_.string() + " " + old_path_.string() + ": is a directory");
  EXPECT_EQ(dir_.Read("loom"), "old program");
  EXPECT_FALSE(fs::exists(new_path_));
}

TEST_F(ReplaceExecutableTest, ReportsAWriteFailureBeforeTouchingAnything) {
  fs::path missing = dir_.path() / "no-such-dir" / "loom";
  Expected<void> replaced = ReplaceExecutable(missing, "new program");
  ASSERT_FALSE(replaced);
  // The error concerns opening ".loom.new", not renaming "loom": the new file is written before
  // the first rename.
  EXPECT_EQ(replaced.error().message,
            "open " + (dir_.path() / "no-such-dir" / ".loom.new").string() + ": no such file or directory");
}

// Refuses the renames whose 1-based numbers are in `refused` and records every call.
RenameFunction Refusing(std::vector<int> refused, std::vector<std::string>& calls) {
  // The numbers are copied, but `calls` is held by reference and must outlive the returned
  // function.
  return [refused, &calls](const fs::path& from, const fs::path& to) -> Expected<void> {
    calls.push_back(from.filename().string() + " -> " + to.filename().string());
    // The call is already recorded, so the first one is number 1, and refused calls count as well.
    int number = static_cast<int>(calls.size());
    if (std::find(refused.begin(), refused.end(), number) != refused.end()) {
      return Unexpected("rename refused #" + std::to_string(number));
    }
    // Calls that are not refused really move the file, so the tests can check the resulting
    // directory.
    return RenamePath(from, to);
  };
}

TEST_F(ReplaceExecutableTest, PutsTheOldExecutableBackWhenTheNewOneCannotBeMovedIn) {
  std::vector<std::string> calls;
  // Rename 1 moves the old program aside, 2 would move the new one in and is refused, and 3 puts
  // the old one back.
  Expected<void> replaced = ReplaceExecutable(exe_, "new program", Refusing({2}, calls));

  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().message, "rename refused #2");
  EXPECT_EQ(calls, (std::vector<std::string>{"loom -> .loom.old", ".loom.new -> loom", ".loom.old -> loom"}));
  EXPECT_EQ(dir_.Read("loom"), "old program");
  EXPECT_EQ(test::ModeOf(exe_), 0755u);
  EXPECT_FALSE(fs::exists(old_path_));
  EXPECT_FALSE(fs::exists(new_path_));
}

TEST_F(ReplaceExecutableTest, ReportsTheFailedInstallEvenWhenPuttingBackFails) {
  std::vector<std::string> calls;
  // With the third rename refused too, nothing is left under "loom". The error is still that of
  // rename 2, the cause, not that of the failed recovery.
  Expected<void> replaced = ReplaceExecutable(exe_, "new program", Refusing({2, 3}, calls));

  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().message, "rename refused #2");
  EXPECT_EQ(calls.size(), 3u);
  // The old program survives under the old copy's name.
  EXPECT_EQ(dir_.Read(".loom.old"), "old program");
}

}  // namespace
}  // namespace loom
