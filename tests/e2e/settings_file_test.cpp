// Hostile settings files in the working directory: loom reports each on the
// settings line and runs the command as if there were no file, whatever the
// file's shape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/text_fixtures.h"
#include "util/build_info.h"

namespace loom {
namespace {

using test::Join;
using test::Repeat;
using test::YamlAliasBomb;

// The reason for rejecting the file is expected on standard output and the version line on
// standard error, with status 0, so a bad file never fails the command.
TEST(SettingsFile, HostileFilesAreReportedAndTheCommandRuns) {
  const std::string build(BuildVersionString());
  // The version line holds the build string up to its first dash: 1.2.3-x gives 1.2.3. With no
  // dash, find returns npos and substr keeps it whole.
  const std::string version_line = "Loom Version: " + build.substr(0, build.find('-')) + "\n";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {".loom.yaml", "a: &x\n  b: *x\n", "yaml: line 2: alias refers to a mapping that contains it"},
      {".loom.yml", YamlAliasBomb(), "yaml: line 5: too many alias expansions (more than 100000 values)"},
      {".loom.json", Repeat("{\"a\":", 50000), "json: line 1: nesting deeper than 64 levels"},
      {".loom.toml", Join({Repeat("a.", 100000), "a = 1\n"}), "toml: line 1: nesting deeper than 64 levels"},
      {".loom.hcl", Repeat("a {\n", 100000), "hcl: line 64: nesting deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory per case, so no earlier case's settings file is present.
    test::TempDir dir;
    dir.Write(c.name, c.text);
    test::ProcessOptions options;
    options.cwd = dir.path().string();
    options.env["HOME"] = dir.path().string();
    for (const char* name : {"ACCESSTOKEN", "PROJECTID", "APIHOST"}) options.env[name] = std::nullopt;
    const test::ProcessResult result = test::RunProcess({LOOM_BIN, "version"}, options);
    EXPECT_EQ(result.out, Join({"Error using config file: While parsing config: ", c.reason, "\n"}));
    EXPECT_EQ(result.err, version_line);
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
}  // namespace loom
