// clean's pipeline modes run as a user runs them: --check lists the files
// that are not clean, exits 1 for them and writes nothing, --diff shows the
// change as a patch that applies.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

using test::ProcessResult;
using test::TempDir;

// Written as cleaning writes it, indented: no change.
constexpr char kCleanSlack[] =
    "{\n  \"kind\": \"PolicyChargeExpiry\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
    "    \"name\": \"expiry\",\n    \"displayName\": \"\",\n    \"description\": \"\",\n"
    "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
    "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 1,\n    \"expressions\": null\n"
    "  },\n  \"spec\": {\n    \"timeout\": 5,\n    \"attempts\": 2\n  }\n}";
// The same policy with an unknown member and without the selector's expressions.
constexpr char kDirty[] =
    "{\n  \"kind\": \"PolicyChargeExpiry\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
    "    \"name\": \"expiry\",\n    \"displayName\": \"\",\n    \"description\": \"\",\n"
    "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
    "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 1\n"
    "  },\n  \"spec\": {\n    \"timeout\": 5,\n    \"attempts\": 2,\n    \"colour\": \"red\"\n  }\n}\n";

constexpr char kDiff[] =
    "--- a/dirty.json\n"
    "+++ b/dirty.json\n"
    "@@ -11,11 +11,11 @@\n"
    "   },\n"
    "   \"specVersion\": \"v1\",\n"
    "   \"selector\": {\n"
    "-    \"priority\": 1\n"
    "+    \"priority\": 1,\n"
    "+    \"expressions\": null\n"
    "   },\n"
    "   \"spec\": {\n"
    "     \"timeout\": 5,\n"
    "-    \"attempts\": 2,\n"
    "-    \"colour\": \"red\"\n"
    "+    \"attempts\": 2\n"
    "   }\n"
    "-}\n"
    "+}\n"
    "\\ No newline at end of file\n";

// Joins texts; the case table reads better than chains of "+".
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

ProcessResult Loom(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{LOOM_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.env.emplace("HOME", options.cwd);
  options.env.emplace("NO_COLOR", "1");
  return test::RunProcess(argv, options);
}

// --check lists the files to clean and exits 1 for them, as a result rather
// than an error; with --diff it shows their patches instead of their names.
TEST(CleanCheck, ListsFilesThatAreNotCleanAndWritesNothing) {
  TempDir dir;
  dir.Write("clean.json", kCleanSlack);
  dir.Write("dirty.json", kDirty);
  dir.Write("project.json", R"({"kind":"Project","metadata":{"name":"p"},"specVersion":"v1","spec":{}})");
  dir.Write("sub/dirty.json", kDirty);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"clean", "--check", "-f", "clean.json,project.json"}, 0, "", ""},
      {{"clean", "--check", "-f", "clean.json,dirty.json,sub/dirty.json"},
       1,
       "dirty.json\nsub/dirty.json\n",
       ""},
      {{"clean", "--check", "--diff", "-f", "dirty.json,clean.json,dirty.json"}, 1, Join({kDiff, kDiff}), ""},
      {{"clean", "--diff", "-f", "dirty.json,clean.json"}, 0, kDiff, ""},
      {{"clean", "--check", "-f", "clean.json,missing.json,dirty.json"},
       255,
       "",
       "Error: failed to read file: missing.json error: open missing.json: no such file or directory\n"},
      {{"clean", "--check", "-o", "-f", "dirty.json"},
       255,
       "",
       "Error: --check and --overwrite cannot be used together\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2];
    EXPECT_EQ(r.out, c.out) << c.args[2];
    EXPECT_EQ(r.err, c.err) << c.args[2];
  }
  EXPECT_EQ(dir.Read("clean.json"), kCleanSlack);
  EXPECT_EQ(dir.Read("dirty.json"), kDirty);
}

// The diff applied with patch gives what --overwrite would have written; with
// -d the paths are absolute, and the labels still name them from the
// working directory.
TEST(CleanCheck, DiffAppliesAsAPatch) {
  TempDir dir;
  dir.Write("dirty.json", kDirty);
  ProcessResult r = Loom(dir, {"clean", "--diff", "-d", "."});
  ASSERT_EQ(r.status, 0) << r.err;
  dir.Write("fix.patch", r.out);
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.input = r.out;
  ProcessResult patch = test::RunProcess({"/usr/bin/patch", "-p1", "--quiet"}, options);
  ASSERT_EQ(patch.status, 0) << patch.err << patch.out;
  EXPECT_EQ(dir.Read("dirty.json"), kCleanSlack);
}

// The patch applies, with git apply as with patch -p1, from the working
// directory: for -f and -d, relative and absolute paths, names with spaces
// and with control characters, from the top of a repository or a folder in
// it, and outside any repository. A file outside the working directory
// cannot be patched from there: both tools then fail with an error rather
// than skip it and succeed. (patch runs without questions, as in a script,
// so that it never waits for a terminal.)
TEST(CleanCheck, DiffAppliesWithGitAndPatchFromTheWorkingDirectory) {
  for (const char* tool : {"/usr/bin/git", "/usr/bin/patch"}) {
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const std::string odd = "configs/n\nl\x1b \xff.json";
  const std::vector<std::string> files = {"a.json", "dir with space/a b.json", "configs/c.json", odd,
                                          "sub/s.json"};
  TempDir outside;
  outside.Write("o.json", kDirty);
  for (bool repository : {true, false}) {
    TempDir dir;
    const std::string root = dir.path().string();
    if (repository) {
      test::ProcessOptions options;
      options.cwd = root;
      ASSERT_EQ(test::RunProcess({"/usr/bin/git", "init", "-q", "."}, options).status, 0);
    }
    struct Case {
      std::string cwd;
      std::vector<std::string> args;
      // The files the patch cleans, or none when it must not apply.
      std::vector<std::string> cleaned;
    } cases[] = {
        {"", {"-f", "a.json"}, {"a.json"}},
        {"", {"-f", "./dir with space/a b.json"}, {"dir with space/a b.json"}},
        {"", {"-d", "configs"}, {"configs/c.json", odd}},
        {"", {"-d", root + "/configs"}, {"configs/c.json", odd}},
        {"sub", {"-f", "s.json"}, {"sub/s.json"}},
        {"sub", {"-f", root + "/sub/s.json"}, {"sub/s.json"}},
        {"sub", {"-d", "../configs"}, {}},
        {"sub", {"-f", root + "/a.json"}, {}},
        {"", {"-f", (outside.path() / "o.json").string()}, {}},
    };
    for (const Case& c : cases) {
      const std::string where = (repository ? "in a repository, " : "") + c.cwd + " " + c.args[1];
      for (const std::string& file : files) dir.Write(file, kDirty);
      test::ProcessOptions options;
      options.cwd = root + "/" + c.cwd;
      options.env.emplace("HOME", root);
      options.env.emplace("NO_COLOR", "1");
      options.env.emplace("GIT_CONFIG_NOSYSTEM", "1");
      std::vector<std::string> argv{LOOM_BIN, "clean", "--diff"};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      ProcessResult diff = test::RunProcess(argv, options);
      ASSERT_EQ(diff.status, 0) << where << diff.err;
      options.input = diff.out;
      for (const std::vector<std::string>& apply :
           {std::vector<std::string>{"/usr/bin/git", "apply"},
            std::vector<std::string>{"/usr/bin/patch", "-p1", "--batch"}}) {
        for (const std::string& file : files) dir.Write(file, kDirty);
        ProcessResult applied = test::RunProcess(apply, options);
        if (c.cleaned.empty()) {
          EXPECT_NE(applied.status, 0) << where << ": " << apply[0] << " must refuse\n" << diff.out;
          EXPECT_NE(applied.out + applied.err, "") << where << ": " << apply[0] << " must say why";
        } else {
          EXPECT_EQ(applied.status, 0) << where << ": " << apply[0] << "\n" << applied.out << applied.err;
        }
        for (const std::string& file : files) {
          bool cleaned = std::find(c.cleaned.begin(), c.cleaned.end(), file) != c.cleaned.end();
          EXPECT_EQ(dir.Read(file), cleaned ? kCleanSlack : kDirty)
              << where << ": " << apply[0] << " " << file;
        }
      }
      EXPECT_EQ(outside.Read("o.json"), kDirty) << where;
    }
  }
}

}  // namespace
}  // namespace loom
