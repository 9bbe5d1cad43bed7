/*
 * Exercises two ways to create directories that only their owner can enter: MakePrivateDirectories
 * builds each missing step of a path, MakePrivateDirectory just the last one. Both accept a
 * directory that is already there and leave its mode alone. They differ on links: the first walks
 * through one, the second refuses one in the final place.
 */
#include "util/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;
using test::ModeOf;

// Sets the process's umask for one scope.
class ScopedUmask {
 public:
  // umask installs the new mask and returns the old one in a single call, so the initializer does
  // both.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST(PrivateDirectory, CreatesOwnerOnlyDirectoriesWhateverTheUmask) {
  // Under the mask 0700 a plain mkdir would yield mode 0000, and an ordinary user could not create
  // the next step inside it. Each step therefore needs its mode before the walk goes deeper.
  for (mode_t mask : {0000, 0022, 0700}) {
    test::TempDir dir;
    ScopedUmask scoped(mask);
    const fs::path nested = dir.path() / "a" / "b" / "c";
    ASSERT_TRUE(MakePrivateDirectories(nested.string() + "/"));
    EXPECT_EQ(ModeOf(dir.path() / "a"), 0700u) << "umask " << mask;
    EXPECT_EQ(ModeOf(nested), 0700u) << "umask " << mask;
    ASSERT_TRUE(MakePrivateDirectory((nested / "d").string()));
    EXPECT_EQ(ModeOf(nested / "d"), 0700u) << "umask " << mask;
  }
}

TEST(PrivateDirectory, ReusesExistingDirectoriesWithoutChangingTheirMode) {
  test::TempDir dir;
  const fs::path open = dir.path() / "open";
  // chmod follows the creation because the umask would otherwise have a say in the mode.
  fs::create_directory(open);
  ::chmod(open.c_str(), 0755);
  const fs::path closed = open / "closed";
  fs::create_directory(closed);
  ::chmod(closed.c_str(), 0711);
  ASSERT_TRUE(MakePrivateDirectories(closed.string()));
  ASSERT_TRUE(MakePrivateDirectory(closed.string()));
  EXPECT_EQ(ModeOf(open), 0755u);
  EXPECT_EQ(ModeOf(closed), 0711u);
  // Doubled slashes are empty steps.
  ASSERT_TRUE(MakePrivateDirectories(open.string() + "//new"));
  EXPECT_EQ(ModeOf(open / "new"), 0700u);
}

TEST(PrivateDirectory, RefusesWhatIsNotADirectory) {
  test::TempDir dir;
  const fs::path file = dir.Write("file", "x");
  const fs::path target = dir.path() / "target";
  fs::create_directory(target);
  const fs::path link = dir.path() / "link";
  fs::create_directory_symlink(target, link);

  // The error names the step that stopped the walk, not the full path asked for.
  auto through_file = MakePrivateDirectories((file / "sub").string());
  ASSERT_FALSE(through_file);
  EXPECT_EQ(through_file.error().message, "mkdir " + file.string() + ": not a directory");
  auto at_file = MakePrivateDirectory(file.string());
  ASSERT_FALSE(at_file);
  EXPECT_EQ(at_file.error().message, "mkdir " + file.string() + ": file exists");

  // A link may lead to the place where the tree starts, but a single folder
  // must be a folder of its own, so that nothing is written through a link.
  EXPECT_TRUE(MakePrivateDirectories((link / "sub").string()));
  EXPECT_TRUE(fs::is_directory(target / "sub"));
  auto at_link = MakePrivateDirectory(link.string());
  ASSERT_FALSE(at_link);
  EXPECT_EQ(at_link.error().message, "mkdir " + link.string() + ": file exists");

  // The single form creates no parents.
  auto missing_parent = MakePrivateDirectory((dir.path() / "none" / "sub").string());
  ASSERT_FALSE(missing_parent);
  EXPECT_EQ(missing_parent.error().message,
            "mkdir " + (dir.path() / "none" / "sub").string() + ": no such file or directory");
}

}  // namespace
}  // namespace loom
