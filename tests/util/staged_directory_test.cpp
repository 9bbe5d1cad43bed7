#include "util/staged_directory.h"

#include <gtest/gtest.h>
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

// The one entry of `dir`.
std::string OnlyEntry(const fs::path& dir) {
  std::set<std::string> names = Listing(dir);
  EXPECT_EQ(names.size(), 1u);
  return names.empty() ? "" : *names.begin();
}

TEST(StagedDirectory, TakesItsNameOnlyWhenCommitted) {
  test::TempDir dir;
  const std::string destination = (dir.path() / "loom-stamp").string();
  mode_t old_mask = ::umask(0277);
  Expected<StagedDirectory> staged = StagedDirectory::Beside(destination);
  ::umask(old_mask);
  ASSERT_TRUE(staged) << staged.error().message;

  // Until it is committed, the folder goes by the partial name only.
  const std::string partial = OnlyEntry(dir.path());
  EXPECT_TRUE(partial.starts_with("loom-stamp.partial-")) << partial;
  EXPECT_EQ(partial.size(), std::string("loom-stamp.partial-XXXXXX").size());
  EXPECT_EQ(staged->path(), (dir.path() / partial).string());
  EXPECT_EQ(ModeOf(staged->path()), 0700u);
  dir.Write(partial + "/Connector/a.json", "[1]");

  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"loom-stamp"});
  EXPECT_EQ(dir.Read("loom-stamp/Connector/a.json"), "[1]");
}

// An earlier run of the same second left the folder: each file replaces its
// namesake (a link is replaced itself, not written through), the others stay.
TEST(StagedDirectory, MovesEachFileIntoAFolderOfTheSameName) {
  test::TempDir dir;
  dir.Write("outside.json", "outside");
  dir.Write("loom-stamp/Connector/a.json", "earlier a");
  dir.Write("loom-stamp/Connector/keep.json", "earlier keep");
  fs::create_symlink(dir.path() / "outside.json", dir.path() / "loom-stamp/Connector/b.json");
  Expected<StagedDirectory> staged = StagedDirectory::Beside((dir.path() / "loom-stamp").string());
  ASSERT_TRUE(staged);
  const fs::path partial = staged->path();
  dir.Write((partial / "Connector/a.json").lexically_relative(dir.path()).string(), "[1]");
  dir.Write((partial / "Connector/b.json").lexically_relative(dir.path()).string(), "[2]");
  dir.Write((partial / "Policy/p.json").lexically_relative(dir.path()).string(), "[3]");

  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"loom-stamp", "outside.json"}));
  EXPECT_EQ(dir.Read("loom-stamp/Connector/a.json"), "[1]");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "loom-stamp/Connector/b.json"));
  EXPECT_EQ(dir.Read("loom-stamp/Connector/b.json"), "[2]");
  EXPECT_EQ(dir.Read("loom-stamp/Connector/keep.json"), "earlier keep");
  EXPECT_EQ(dir.Read("loom-stamp/Policy/p.json"), "[3]");
  EXPECT_EQ(ModeOf(dir.path() / "loom-stamp/Policy"), 0700u);
  EXPECT_EQ(dir.Read("outside.json"), "outside");
}

// A link in a folder's place is refused: the files stay in the partial folder.
TEST(StagedDirectory, RefusesALinkInAFoldersPlace) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directories(dir.path() / "loom-stamp");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "loom-stamp/Connector");
  Expected<StagedDirectory> staged = StagedDirectory::Beside((dir.path() / "loom-stamp").string());
  ASSERT_TRUE(staged);
  const fs::path partial = staged->path();
  dir.Write((partial / "Connector/a.json").lexically_relative(dir.path()).string(), "[1]");

  Expected<void> committed = staged->Commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().message,
            "mkdir " + (dir.path() / "loom-stamp/Connector").string() + ": file exists");
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
  EXPECT_EQ(dir.Read((partial / "Connector/a.json").lexically_relative(dir.path()).string()), "[1]");
}

// The partial name fits wherever the destination's own name fits.
TEST(StagedDirectory, CutsThePartialNameToFit) {
  test::TempDir dir;
  const std::string longest(255, 'k');
  Expected<StagedDirectory> staged = StagedDirectory::Beside((dir.path() / longest).string());
  ASSERT_TRUE(staged) << staged.error().message;
  const std::string partial = OnlyEntry(dir.path());
  EXPECT_EQ(partial.size(), 255u);
  EXPECT_EQ(partial.substr(0, 240), std::string(240, 'k'));
  EXPECT_EQ(partial.substr(240, 9), ".partial-");
  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{longest});
}

}  // namespace
}  // namespace loom
