#include "report/report_path.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

// A patch applied from the working directory must name each file from there:
// relative paths and absolute ones below it alike, files outside it through
// "..", never as "a//abs/path", which git apply skips without a word.
TEST(PathFromDir, NamesTheFileFromTheWorkingDirectory) {
  struct Case {
    std::string_view path, working_dir;
    const char* named;
  } cases[] = {
      {"a.json", "/repo", "a.json"},
      {"./dir with space/a b.json", "/repo", "dir with space/a b.json"},
      {"configs//x/../a.json", "/repo", "configs/a.json"},
      {"/repo/configs/a.json", "/repo", "configs/a.json"},
      {"/repo/configs/a.json", "/repo/", "configs/a.json"},
      {"/repo/configs/a.json", "/repo/sub", "../configs/a.json"},
      {"../configs/a.json", "/repo/sub", "../configs/a.json"},
      {"../sub/a.json", "/repo/sub", "a.json"},
      {"/elsewhere/a.json", "/repo/deep/sub", "../../../elsewhere/a.json"},
      {"/repository/a.json", "/repo", "../repository/a.json"},
      {"/a.json", "/", "a.json"},
      {"/repo", "/repo", "."},
      {"./a.json", "", "a.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFromDir(c.path, c.working_dir), c.named) << c.path;
}

}  // namespace
}  // namespace loom
