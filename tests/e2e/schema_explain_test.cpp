// schema and explain as a user runs them: where the output goes, the files
// written, and the errors for what they do not know.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/offline_run.h"
#include "support/temp_dir.h"

namespace loom::test {
namespace {

// The cases share one folder with no settings file in it. A refused command must leave standard
// output empty and end with status 255, so a script that redirects the output never takes an error
// for a schema.
TEST(SchemaExplainE2e, ErrorsNameWhatIsUnknownAndWhatWasMeant) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"schema", "Conector"}, "Error: unknown kind \"Conector\": did you mean Connector\n"},
      {{"schema", "Connector", "Pool"}, "Error: schema takes at most one kind\n"},
      {{"explain", "PolicyFrud"}, "Error: unknown kind \"PolicyFrud\": did you mean PolicyFraud\n"},
      {{"explain", "PolicySCA.spec.requireSCA.x"}, "Error: PolicySCA.spec.requireSca has no fields\n"},
      {{"explain", "Connector.credentials"},
       "Error: name a library: Connector.credentials.LIBRARY or --library\n"},
      {{"explain", "PolicyFraud", "--output", "yaml"},
       "Error: invalid --output \"yaml\": expected text or json\n"},
      {{"explain"}, "Error: explain takes one kind or field path, such as Connector.spec.library\n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The cases carry no name, so the argument list is what identifies a failing one.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult result = LoomIn(dir, c.args);
    EXPECT_EQ(result.out, "");
    // The whole text is compared, spelling included: the argument requireSCA must come back as
    // requireSca, the field's own letter case.
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, 255);
  }
}

TEST(SchemaExplainE2e, OutputGoesToStandardOutputAndTheFolderGetsOneFilePerKind) {
  TempDir dir;
  // A settings file is not read: nothing comes before the schema.
  dir.Write(".loom.yaml", "projectID: p\n");
  const ProcessResult all = LoomIn(dir, {"schema"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.err, "");
  // Only the opening of the long schema is compared. Matching from the first character also proves
  // that no "Using config file" line precedes it.
  EXPECT_TRUE(all.out.starts_with("{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"));
  const ProcessResult explained = LoomIn(dir, {"explain", "PolicyMethodRefresh"});
  EXPECT_EQ(explained.out,
            "PolicyMethodRefresh\n"
            "The fields of the spec of a PolicyMethodRefresh document (specVersion v1)\n"
            "\n"
            "Fields:\n"
            "  connectorID (text, required)\n"
            "      The ID of the Connector that refreshes stored payment methods\n"
            "      rules: at least 1 character\n");
  EXPECT_EQ(explained.status, 0);

  // The test does not create the folder "schema", so the command has to, relative to the directory
  // it runs in.
  const ProcessResult written = LoomIn(dir, {"schema", "--output-dir", "schema"});
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, "");
  EXPECT_EQ(written.status, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "schema"))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order. Sorting by bytes puts "Connector.schema.json"
  // before "ConnectorPool.schema.json", since '.' comes before 'P', and the lower-case
  // "loom.schema.json" last.
  std::sort(names.begin(), names.end());
  // The list is exact: a kind added to the program needs its file name here, at its sorted place.
  EXPECT_EQ(
      names,
      (std::vector<std::string>{
          "Connector.schema.json", "ConnectorPool.schema.json", "Initiator.schema.json",
          "Integration.Slack.schema.json", "PolicyCascade.schema.json", "PolicyChargeExpiry.schema.json",
          "PolicyFraud.schema.json", "PolicyMethodLock.schema.json", "PolicyMethodRefresh.schema.json",
          "PolicyMethodUpgrade.schema.json", "PolicyMethodVerify.schema.json", "PolicySCA.schema.json",
          "SchedulerOnDemand.schema.json", "SchedulerOnTrigger.schema.json", "SchedulerRefund.schema.json",
          "SchedulerSequential.schema.json", "loom.schema.json"}));
}

}  // namespace
}  // namespace loom::test
