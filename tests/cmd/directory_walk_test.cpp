/*
 * Checks a directory walk that hands out selected files one at a time against processDir, which
 * fills the whole list at once. Both must agree on paths, order and error messages. Check is held
 * to the same answers: it reports the same errors and otherwise says whether the walk would select
 * anything. The tests build real files in a temporary directory.
 */
#include "cmd/directory_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmd/file_selection.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// Every path the walk gives, or its error.
Expected<std::vector<std::string>> Walk(const std::string& dir, bool recursive) {
  DirectoryWalk walk(dir, recursive);
  std::vector<std::string> paths;
  while (true) {
    // Next has three outcomes: an error, which leaves Walk here, an empty optional at the end, or
    // a file.
    TRY_ASSIGN(std::optional<SelectedFile> file, walk.Next());
    if (!file) return paths;
    paths.push_back(file->path);
  }
}

TEST(DirectoryWalk, GivesTheFilesOfTheFullListInItsOrder) {
  test::TempDir dir;
  // Only names ending in lower-case ".json" count, so "x.JSON" and "json" are left out while
  // ".json" is taken.
  for (const char* name : {"b.json", "A.json", "notes.txt", "x.JSON", ".json", "json", "sub/c.json",
                           "sub/deeper/d.json", "sub/deeper/e.txt", "c.json", "empty/readme"}) {
    dir.Write(name, "{}");
  }
  fs::create_directory(dir.path() / "none");
  const std::string root = dir.path().string();
  // The same directory written untidily gives the same clean paths.
  for (const std::string& given : {root, root + "/", root + "/./sub/.."}) {
    for (bool recursive : {false, true}) {
      SCOPED_TRACE(given + (recursive ? " -R" : ""));
      std::vector<std::string> listed;
      ASSERT_TRUE(processDir(given, recursive, listed));
      auto walked = Walk(given, recursive);
      ASSERT_TRUE(walked);
      EXPECT_EQ(*walked, listed);
      EXPECT_EQ(*DirectoryWalk::Check(given, recursive), true);
    }
  }
  // The order is by byte value: "." sorts before capitals, and capitals before small letters.
  std::vector<std::string> expected = {root + "/.json",  root + "/A.json",     root + "/b.json",
                                       root + "/c.json", root + "/sub/c.json", root + "/sub/deeper/d.json"};
  EXPECT_EQ(*Walk(root, true), expected);
}

TEST(DirectoryWalk, OpensEachFileRelativeToItsDirectory) {
  test::TempDir dir;
  dir.Write("sub/a.json", "{}");
  fs::create_symlink("a.json", dir.path() / "sub" / "link.json");
  DirectoryWalk walk(dir.path().string(), true);
  auto first = walk.Next();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->name, "a.json");
  EXPECT_TRUE((*first)->listed_regular);
  ASSERT_NE((*first)->dir, nullptr);
  struct stat st {};
  // The bare name resolves only against the directory descriptor the file carries, not the working
  // directory.
  EXPECT_EQ(::fstatat(*(*first)->dir, "a.json", &st, 0), 0);
  auto second = walk.Next();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->name, "link.json");
  // A link is no regular file until it is looked at through.
  EXPECT_FALSE((*second)->listed_regular);
  // The end is a success holding an empty optional, so the two checks below test different layers.
  auto end = walk.Next();
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

TEST(DirectoryWalk, CheckFindsTheErrorsOfTheFullListAndWhetherAnythingIsSelected) {
  test::TempDir dir;
  dir.Write("file", "");
  dir.Write("only/notes.txt", "");
  dir.Write("only/deep/x.json", "{}");
  const std::string root = dir.path().string();
  for (const std::string& given : {root + "/file", root + "/missing"}) {
    SCOPED_TRACE(given);
    std::vector<std::string> listed;
    auto expected = processDir(given, true, listed);
    ASSERT_FALSE(expected);
    auto checked = DirectoryWalk::Check(given, true);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, expected.error().message);
    auto walked = Walk(given, true);
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().message, expected.error().message);
  }
  // Without recursion only notes.txt is seen, which gives false and not an error; recursion
  // reaches deep/x.json.
  EXPECT_EQ(*DirectoryWalk::Check(root + "/only", false), false);
  EXPECT_EQ(*DirectoryWalk::Check(root + "/only", true), true);
}

}  // namespace
}  // namespace loom
