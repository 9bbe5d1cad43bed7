/*
 * Exercises a folder that is filled under a partial name and takes its final name on Commit.
 * StagedDirectory::Beside creates the partial folder next to the destination, the test writes
 * files below path(), and Commit then moves them. If nothing has the final name, the partial
 * folder takes it; if a suitable folder is there, the files are merged into it. In the cases where
 * Commit refuses, the files must still be readable in the partial folder. TempDir is handed names
 * relative to its own folder, hence the lexically_relative calls.
 */
#include "util/staged_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
  // A failed EXPECT does not stop the function, so the empty set is handled separately: its
  // begin() must not be dereferenced.
  std::set<std::string> names = Listing(dir);
  EXPECT_EQ(names.size(), 1u);
  return names.empty() ? "" : *names.begin();
}

TEST(StagedDirectory, TakesItsNameOnlyWhenCommitted) {
  test::TempDir dir;
  const std::string destination = (dir.path() / "loom-stamp").string();
  // This mask would turn 0700 into 0500, and an ordinary user could then put no files into the
  // partial folder.
  mode_t old_mask = ::umask(0277);
  Expected<StagedDirectory> staged = StagedDirectory::Beside(destination);
  ::umask(old_mask);
  ASSERT_TRUE(staged) << staged.error().message;

  // Until it is committed, the folder goes by the partial name only.
  const std::string partial = OnlyEntry(dir.path());
  EXPECT_TRUE(partial.starts_with("loom-stamp.partial-")) << partial;
  // The last six characters vary from run to run, so only the length is compared.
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
  // Writing through this link would change outside.json, which is checked at the end.
  fs::create_symlink(dir.path() / "outside.json", dir.path() / "loom-stamp/Connector/b.json");
  Expected<StagedDirectory> staged = StagedDirectory::Beside((dir.path() / "loom-stamp").string());
  ASSERT_TRUE(staged);
  const fs::path partial = staged->path();
  dir.Write((partial / "Connector/a.json").lexically_relative(dir.path()).string(), "[1]");
  dir.Write((partial / "Connector/b.json").lexically_relative(dir.path()).string(), "[2]");
  dir.Write((partial / "Policy/p.json").lexically_relative(dir.path()).string(), "[3]");

  ASSERT_TRUE(staged->Commit());
  // After a merge the partial folder is gone too, not just emptied.
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"loom-stamp", "outside.json"}));
  EXPECT_EQ(dir.Read("loom-stamp/Connector/a.json"), "[1]");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "loom-stamp/Connector/b.json"));
  EXPECT_EQ(dir.Read("loom-stamp/Connector/b.json"), "[2]");
  EXPECT_EQ(dir.Read("loom-stamp/Connector/keep.json"), "earlier keep");
  EXPECT_EQ(dir.Read("loom-stamp/Policy/p.json"), "[3]");
  // Policy was not in the earlier folder, so it arrives with the merge and must be closed to
  // others as well.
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
  // The final name itself is acceptable here, so the refusal comes one level down and names the
  // folder whose place the link has.
  EXPECT_EQ(committed.error().message,
            "mkdir " + (dir.path() / "loom-stamp/Connector").string() + ": file exists");
  EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
  EXPECT_EQ(dir.Read((partial / "Connector/a.json").lexically_relative(dir.path()).string()), "[1]");
}

// Something put under the final name by someone else is never written into:
// only a real folder of this user's takes the files.
TEST(StagedDirectory, RefusesAFinalNameThatIsNoFolderOfItsOwner) {
  const struct {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
    const char* why;
    bool as_root;
  } cases[] = {
      {"link",
       [](const fs::path& at, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, at); },
       "it is a symbolic link", false},
      {"dangling link",
       [](const fs::path& at, const fs::path& elsewhere) {
         // A check that follows links would find nothing at this name and take it for free, so the
         // link itself has to be looked at.
         fs::create_directory_symlink(elsewhere / "missing", at);
       },
       "it is a symbolic link", false},
      {"file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; }, "it is not a folder",
       false},
      {"another user's folder",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         // Giving a folder to another user takes root, so this case is passed over otherwise. A
         // failed ASSERT here leaves only the lambda, not the test.
         ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
       },
       "it belongs to another user", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.as_root && ::geteuid() != 0) continue;
    test::TempDir dir;
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path destination = dir.path() / "loom-stamp";
    Expected<StagedDirectory> staged = StagedDirectory::Beside(destination.string());
    ASSERT_TRUE(staged);
    const std::string partial = staged->path();
    // The obstacle appears after Beside has succeeded, so looking at the final name only at the
    // start would miss it; Commit has to look again.
    c.plant(destination, elsewhere);
    dir.Write((fs::path(partial) / "Connector/a.json").lexically_relative(dir.path()).string(), "[1]");

    Expected<void> committed = staged->Commit();
    ASSERT_FALSE(committed);
    // The message names both places, so the user learns why the move failed and where the files
    // are now.
    EXPECT_EQ(committed.error().message, "cannot move the backup into " + destination.string() + ": " +
                                             c.why + "; the backup is left in " + partial);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(dir.Read((fs::path(partial) / "Connector/a.json").lexically_relative(dir.path()).string()),
              "[1]");
  }
}

// The partial name fits wherever the destination's own name fits.
TEST(StagedDirectory, CutsThePartialNameToFit) {
  test::TempDir dir;
  const std::string longest(255, 'k');
  Expected<StagedDirectory> staged = StagedDirectory::Beside((dir.path() / longest).string());
  ASSERT_TRUE(staged) << staged.error().message;
  const std::string partial = OnlyEntry(dir.path());
  // The suffix takes 15 bytes, 9 for ".partial-" and 6 for the varying part. Added to the full 255
  // it would make 270, so the name is cut to its first 240 bytes.
  EXPECT_EQ(partial.size(), 255u);
  EXPECT_EQ(partial.substr(0, 240), std::string(240, 'k'));
  EXPECT_EQ(partial.substr(240, 9), ".partial-");
  // The cut affects the partial name only: the committed folder has all 255 bytes.
  ASSERT_TRUE(staged->Commit());
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{longest});
}

}  // namespace
}  // namespace loom
