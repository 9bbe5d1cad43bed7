/*
 * Compares CleanPath with a table of expected results; the paths are only text, and no file is
 * made for them.
 */
#include "util/clean_path.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(CleanPath, RemovesDotStepsParentStepsAndStraySlashes) {
  // A parent step at the root vanishes, but a relative path keeps those it cannot cancel: a/../..
  // gives "..".
  const struct {
    const char* path;
    const char* clean;
  } cases[] = {
      {"a/./b/../c", "a/c"},
      {"/x//y/", "/x/y"},
      {"//a", "/a"},
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/a/../../b", "/b"},
      {"/a/b/..", "/a"},
      {"a/..", "."},
      {"./", "."},
      {"", "."},
      {"a/../..", ".."},
      {"../a/./b/", "../a/b"},
      {"x/./../../y", "../y"},
      {"../../a/../b", "../../b"},
      {"/home/u/.loom.json", "/home/u/.loom.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.path), c.clean) << c.path;
}

}  // namespace
}  // namespace loom
