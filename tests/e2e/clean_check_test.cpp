// clean's pipeline modes run as a user runs them: --check fails when a file
// is not clean and writes nothing, --diff shows the change as a patch that
// applies.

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

constexpr char kModified[] = "\t\u274C  MODIFIED\t";
constexpr char kNoChange[] = "\t\u2705  NO CHANGE\t";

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
    "--- dirty.json\n"
    "+++ dirty.json\n"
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

TEST(CleanCheck, FailsOnAFileThatIsNotCleanAndWritesNothing) {
  TempDir dir;
  dir.Write("clean.json", kCleanSlack);
  dir.Write("dirty.json", kDirty);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"clean", "--check", "-f", "clean.json"}, 0, "", Join({"Cleaning:\n", kNoChange, "clean.json\n"})},
      {{"clean", "--check", "-f", "clean.json,dirty.json"},
       255,
       "",
       Join({"Cleaning:\n", kNoChange, "clean.json\n", kModified,
             "dirty.json\nError: 1 file is not clean\n"})},
      {{"clean", "--check", "--diff", "-f", "dirty.json,dirty.json"},
       255,
       Join({kDiff, kDiff}),
       Join({"Cleaning:\n", kModified, "dirty.json\n", kModified,
             "dirty.json\nError: 2 files are not clean\n"})},
      {{"clean", "--diff", "-f", "dirty.json"}, 0, kDiff, Join({"Cleaning:\n", kModified, "dirty.json\n"})},
      {{"clean", "--check", "-o", "-f", "dirty.json"},
       255,
       "",
       "Error: --check and --overwrite cannot be used together\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = Loom(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[1];
  }
  EXPECT_EQ(dir.Read("clean.json"), kCleanSlack);
  EXPECT_EQ(dir.Read("dirty.json"), kDirty);
}

// The diff applied with patch gives what --overwrite would have written.
TEST(CleanCheck, DiffAppliesAsAPatch) {
  TempDir dir;
  dir.Write("dirty.json", kDirty);
  ProcessResult r = Loom(dir, {"clean", "--diff", "-f", "dirty.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  dir.Write("fix.patch", r.out);
  test::ProcessOptions options;
  options.cwd = dir.path().string();
  options.input = r.out;
  ProcessResult patch = test::RunProcess({"/usr/bin/patch", "-p0", "--quiet"}, options);
  ASSERT_EQ(patch.status, 0) << patch.err << patch.out;
  EXPECT_EQ(dir.Read("dirty.json"), kCleanSlack);
}

}  // namespace
}  // namespace loom
