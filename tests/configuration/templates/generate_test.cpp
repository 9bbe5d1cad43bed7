/*
 * Holds the generator to stored sample documents and to the rest of the configuration code. Each
 * template is generated in both layouts, compared with its fixture, then validated and cleaned,
 * which has to leave it unmodified. The remaining tests pin the refusals and the contents of the
 * template table.
 */
#include "configuration/templates/generate.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "configuration/initialise.h"
#include "configuration/rewriting/clean.h"
#include "configuration/templates/templates.h"
#include "configuration/validation/validate.h"
#include "support/fixtures.h"

namespace loom {
namespace {

class GenerateTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, not before each one.
  static void SetUpTestSuite() { Initialise(); }
};

// Each template's document is kept once, as `loom generate -c` prints it, in
// tests/fixtures/templates/; the compact form is the same without its layout.
TEST_F(GenerateTest, EveryTemplateWritesItsSampleDocument) {
  // Comparing the counts first catches a fixture left without a template, which the loop over the
  // rows would not notice.
  ASSERT_EQ(test::CountFixtures("templates"), Templates().size());
  for (const TemplateRow& row : TemplateRows()) {
    const std::string expected = test::ReadFixture("templates/" + std::string(row.Template) + ".json");
    for (bool pretty : {true, false}) {
      std::ostringstream report;
      auto document = Generate(row.Template, "v1", pretty, report);
      ASSERT_TRUE(document) << row.Template << ": " << document.error().message << " " << report.str();
      // The fixture ends in a line feed that `Generate` does not return, so the pretty comparison
      // drops the last character.
      EXPECT_EQ(*document, pretty ? expected.substr(0, expected.size() - 1) : test::WithoutLayout(expected))
          << row.Template;
      EXPECT_EQ(report.str(), "") << row.Template;
    }
  }
}

// Generated documents, as generate prints them (final line feed included),
// validate and are already in the written form that cleaning produces, in
// either layout.
TEST_F(GenerateTest, GeneratedDocumentsValidateAndAreClean) {
  for (const TemplateRow& row : TemplateRows()) {
    for (bool pretty : {true, false}) {
      std::ostringstream report;
      auto generated = Generate(row.Template, "v1", pretty, report);
      ASSERT_TRUE(generated) << row.Template;
      const std::string printed = *generated + "\n";
      EXPECT_EQ(Validate(printed, "v1"), ValidationResult{}) << row.Template;
      auto cleaned = Clean(printed, "v1", pretty);
      ASSERT_TRUE(cleaned) << row.Template << ": " << cleaned.error().message;
      EXPECT_FALSE(cleaned->modified) << row.Template;
      // A second pass over the cleaned output has to change nothing, so cleaning settles after one
      // run.
      auto again = Clean(cleaned->output, "v1", pretty);
      ASSERT_TRUE(again);
      EXPECT_FALSE(again->modified) << row.Template;
      EXPECT_EQ(again->output, cleaned->output) << row.Template;
      EXPECT_EQ(report.str(), "") << row.Template;
    }
  }
}

TEST_F(GenerateTest, RefusesUnknownTemplatesAndVersions) {
  // Template names are case-sensitive, so `con_Stripe` is unknown. An empty version is a mismatch
  // and does not fall back to `v1`.
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"con_Stripe", "v1"}, "invalid config to generate"},
      {{"", "v1"}, "invalid config to generate"},
      {{"con_stripe", "v2"}, "version mismatch"},
      {{"con_stripe", ""}, "version mismatch"},
  };
  for (const auto& [input, message] : cases) {
    std::ostringstream report;
    auto document = Generate(input.first, input.second, true, report);
    ASSERT_FALSE(document) << input.first;
    EXPECT_EQ(document.error().message, message);
  }
}

TEST(Templates, TableHasTheTwentySixRows) {
  EXPECT_EQ(TemplateRows().size(), 26u);
  EXPECT_EQ(Templates().size(), 26u);
  EXPECT_EQ(Templates().at("con_payLoom"), "Connector: PayLoom (fraud)");
  EXPECT_EQ(Templates().at("sch_onDemand"), "Schedule: OnDemand");
  // `count` asks for an absent name without failing, whereas `at` would throw.
  EXPECT_EQ(Templates().count("pol_methodRefresh"), 0u);
  Selector selector = buildSelector();
  EXPECT_EQ(selector.Priority, 50);
}

}  // namespace
}  // namespace loom
