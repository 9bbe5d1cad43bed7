// clean's pipeline modes run as a user runs them: --check lists the files
// that are not clean, exits 1 for them and writes nothing, --diff shows the
// change as a patch that applies.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace loom
