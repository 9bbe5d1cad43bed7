/*
 * Checks, on real files in a temporary directory, how a staged file is named, filled, published
 * and cleaned up. Beside makes a new name next to a destination, while At works at the exact path
 * it is given. Finish then writes the text and sets the mode, and has to come before PublishAs,
 * which gives the file its final name.
 */
#include "util/staged_file.h"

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

// The new file is named after its destination where that fits, and by a
// short name where it does not; either way it is removed unless kept.
TEST(StagedFile, BesideNamesFitAndAreRemovedUnlessMovedIntoPlace) {
  // The cases turn on a file name limit of 255 bytes. A dot, 243 letters, the five bytes of
  // ".tmp-" and a six-character ending make exactly 255; with 244 letters the sum would be 256, so
  // the short name takes over.
  const struct {
    size_t length;
    std::string prefix;
  } cases[] = {
      {6, ".aaaaaa.tmp-"},
      {243, "." + std::string(243, 'a') + ".tmp-"},
      {244, ".loom.tmp-"},
      {255, ".loom.tmp-"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string destination = (dir.path() / std::string(c.length, 'a')).string();
    {
      auto staged = StagedFile::Beside(destination, "shown");
      ASSERT_TRUE(staged) << c.length << ": " << staged.error().message;
      const std::string name = fs::path(staged->path()).filename().string();
      EXPECT_EQ(name.substr(0, c.prefix.size()), c.prefix);
      EXPECT_EQ(name.size(), c.prefix.size() + 6);
      EXPECT_EQ(Listing(dir.path()), std::set<std::string>{name});
    }
    EXPECT_TRUE(Listing(dir.path()).empty()) << c.length;
  }
}

// A link planted under the fixed name is removed, not written through.
TEST(StagedFile, AtNeverWritesThroughAPlantedLink) {
  test::TempDir dir;
  dir.Write("victim", "precious");
  ::chmod((dir.path() / "victim").c_str(), 0600);
  fs::create_symlink("victim", dir.path() / ".tool.new");
  const std::string path = (dir.path() / ".tool.new").string();

  auto staged = StagedFile::At(path);
  ASSERT_TRUE(staged) << staged.error().message;
  ASSERT_TRUE(staged->Finish("program", 0755));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(dir.Read(".tool.new"), "program");
  EXPECT_EQ(dir.Read("victim"), "precious");
  // Finish was given 0755, so a mode change that followed the link would show up here.
  EXPECT_EQ(fs::status(dir.path() / "victim").permissions(), fs::perms(0600));
}

TEST(StagedFile, AtReportsWhatItCannotClearAway) {
  test::TempDir dir;
  dir.Write(".tool.new/keep", "x");
  const std::string path = (dir.path() / ".tool.new").string();
  auto staged = StagedFile::At(path);
  ASSERT_FALSE(staged);
  EXPECT_EQ(staged.error().message, "remove " + path + ": is a directory");
}

// A taken name, a dangling link included, is left alone and the new file kept
// for another name.
TEST(StagedFile, PublishAsNeverReplaces) {
  test::TempDir dir;
  dir.Write("taken", "earlier");
  // The target does not exist, so an existence check that follows links would wrongly find this
  // name free.
  fs::create_symlink("nowhere", dir.path() / "dangling");
  auto staged = StagedFile::Beside((dir.path() / "taken").string(), "taken");
  ASSERT_TRUE(staged);
  ASSERT_TRUE(staged->Finish("later", 0640));

  for (const char* name : {"taken", "dangling"}) {
    // The outer result reports errors and the inner bool whether the name was obtained, so a taken
    // name is a success that holds false.
    auto published = staged->PublishAs((dir.path() / name).string());
    ASSERT_TRUE(published) << published.error().message;
    EXPECT_FALSE(*published) << name;
  }
  EXPECT_EQ(dir.Read("taken"), "earlier");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling"));

  auto published = staged->PublishAs((dir.path() / "free").string());
  ASSERT_TRUE(published) << published.error().message;
  EXPECT_TRUE(*published);
  EXPECT_EQ(dir.Read("free"), "later");
  EXPECT_EQ(fs::status(dir.path() / "free").permissions(), fs::perms(0640));
  // The staged object is still in scope here, so its temporary name was removed by publishing and
  // not by the destructor.
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"dangling", "free", "taken"}));
}

}  // namespace
}  // namespace loom
