/*
 * Walks real directory trees made in temporary folders and checks which files are given, in what
 * order and with what errors. A helper drains a walk into a list or its error, and the tests
 * compare that with fixed paths, with processDir and with DirectoryWalk::Check, so all three must
 * agree. One test steps through the walk by hand to look at the entries themselves.
 */
#include "selection/directory_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "selection/file_selection.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// Every path the walk gives, or its error.
Expected<std::vector<std::string>> Walk(const std::string& dir, bool recursive) {
  DirectoryWalk walk(dir, recursive);
  std::vector<std::string> paths;
  while (true) {
    TRY_ASSIGN(std::optional<SelectedFile> file, walk.Next());
    if (!file) return paths;
    paths.push_back(file->path);
  }
}

TEST(DirectoryWalk, GivesTheFilesOfTheFullListInItsOrder) {
  test::TempDir dir;
  // The match is on the exact ending ".json": x.JSON and json are left out, while a bare .json is
  // taken.
  for (const char* name : {"b.json", "A.json", "notes.txt", "x.JSON", ".json", "json", "sub/c.json",
                           "sub/deeper/d.json", "sub/deeper/e.txt", "c.json", "empty/readme"}) {
    dir.Write(name, "{}");
  }
  fs::create_directory(dir.path() / "none");
  const std::string root = dir.path().string();
  // Names sort by byte value: '.' (46), 'A' (65), 'b' (98), 'c' (99).
  const std::vector<std::string> top = {root + "/.json", root + "/A.json", root + "/b.json",
                                        root + "/c.json"};
  std::vector<std::string> all = top;
  all.insert(all.end(), {root + "/sub/c.json", root + "/sub/deeper/d.json"});
  // The same directory written untidily gives the same clean paths, and
  // processDir collects what the walk gives.
  for (const std::string& given : {root, root + "/", root + "/./sub/.."}) {
    for (bool recursive : {false, true}) {
      SCOPED_TRACE(given + (recursive ? " -R" : ""));
      auto walked = Walk(given, recursive);
      ASSERT_TRUE(walked);
      EXPECT_EQ(*walked, recursive ? all : top);
      // The list starts with an entry to show that processDir appends. Had it cleared the list,
      // the erase below would drop a real path and the comparison would fail.
      std::vector<std::string> listed = {"given first"};
      ASSERT_TRUE(processDir(given, recursive, listed));
      listed.erase(listed.begin());
      EXPECT_EQ(listed, *walked);
      EXPECT_EQ(*DirectoryWalk::Check(given, recursive), true);
    }
  }
}

TEST(DirectoryWalk, OpensEachFileRelativeToItsDirectory) {
  test::TempDir dir;
  dir.Write("sub/a.json", "{}");
  fs::create_symlink("a.json", dir.path() / "sub" / "link.json");
  DirectoryWalk walk(dir.path().string(), true);
  auto first = walk.Next();
  // The outer test is for an error, the inner one for the end of the walk.
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->name, "a.json");
  EXPECT_TRUE((*first)->listed_regular);
  ASSERT_NE((*first)->dir, nullptr);
  struct stat st {};
  // The bare name resolves only if the handle is open on sub, as the root holds no a.json.
  EXPECT_EQ(::fstatat((*first)->dir->Get(), "a.json", &st, 0), 0);
  auto second = walk.Next();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->name, "link.json");
  // A link is no regular file until it is looked at through.
  EXPECT_FALSE((*second)->listed_regular);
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
  const std::pair<std::string, std::string> cases[] = {
      {root + "/file", "open " + root + "/file: not a directory"},
      {root + "/missing", "open " + root + "/missing: no such file or directory"},
  };
  for (const auto& [given, message] : cases) {
    SCOPED_TRACE(given);
    std::vector<std::string> listed;
    auto collected = processDir(given, true, listed);
    ASSERT_FALSE(collected);
    EXPECT_EQ(collected.error().message, message);
    auto checked = DirectoryWalk::Check(given, true);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, message);
    auto walked = Walk(given, true);
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().message, message);
  }
  // The only .json file lies one level down, so the flat check succeeds with the answer false,
  // which is not an error.
  EXPECT_EQ(*DirectoryWalk::Check(root + "/only", false), false);
  EXPECT_EQ(*DirectoryWalk::Check(root + "/only", true), true);
}

}  // namespace
}  // namespace loom
