/*
 * Checks that switching the `disabled` flag of a document leaves its known fields as they were.
 * The expected texts are derived from one input by replacing small pieces, so each differs from it
 * only where intended. A connector covers the encoded payload, and a table of failures pins the
 * error messages.
 */
#include "configuration/utils/disable.h"

#include <gtest/gtest.h>

#include <string>

#include "configuration/initialise.h"

namespace loom {
namespace {

// Starts out disabled and holds a raw `&`, so both the flag and the escaping can be seen to
// change.
constexpr std::string_view kPolicy =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"p","name":"x","uuid":"u","displayName":"",)"
    R"("description":"a&b","annotations":{"k":"v"},"labels":null,"disabled":true},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":[]},"spec":{"timeout":5,"attempts":2}})";

class DisableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }
};

TEST_F(DisableTest, SetsTheFlagAndKeepsEveryKnownField) {
  std::string enabled(kPolicy);
  // The lengths count the quotes and the colon: 10 + 1 + 4 = 15 characters for the true form, 16
  // for the false one.
  enabled.replace(enabled.find("\"disabled\":true"), 15, "\"disabled\":false");
  // The output writes `&` as an escape, so the expected text differs from the input here too.
  enabled.replace(enabled.find("a&b"), 3, "a\\u0026b");
  std::string disabled = enabled;
  disabled.replace(disabled.find("\"disabled\":false"), 16, "\"disabled\":true");

  const struct {
    bool flag;
    std::string input;
    std::string output;
  } cases[] = {
      {false, std::string(kPolicy), enabled},
      {true, std::string(kPolicy), disabled},
      {true, disabled, disabled},
      // Keys no record knows are lost; the typed decode reads the first value only.
      {false, std::string(kPolicy).insert(1, R"("extra":1,)") + " trailing", enabled},
  };
  for (const auto& c : cases) {
    auto result = Disable(c.flag, c.input, "v1");
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, c.output);
  }
}

TEST_F(DisableTest, KeepsConnectorPayloadsAsDecoded) {
  const std::string connector =
      R"({"kind":"Connector","metadata":{"projectId":"","name":"c","displayName":"","description":"",)"
      R"("annotations":null,"labels":null,"disabled":false},"specVersion":"v1","selector":{"priority":0,)"
      R"("expressions":null},"spec":{"library":"stripe","configuration":"eyAiYXBpS2V5IjogMSwgInoiOiAyIH0="}})";
  // The encoded configuration has to come back character for character, with no reformatting of
  // the payload inside it.
  auto result = Disable(true, connector, "v1");
  ASSERT_TRUE(result) << result.error().message;
  std::string expected = connector;
  expected.replace(expected.find("\"disabled\":false"), 16, "\"disabled\":true");
  EXPECT_EQ(*result, expected);
}

TEST_F(DisableTest, Fails) {
  // A policy without a `spec` gives the same `EOF` as empty input.
  const std::pair<std::string, std::string> cases[] = {
      {"", "EOF"},
      {R"({"kind":"Project","specVersion":"v1","spec":{}})",
       "kind:`Project`, version:`v1` has not been implemented"},
      {R"({"kind":"PolicyChargeExpiry","specVersion":"v1"})", "EOF"},
  };
  for (const auto& [input, message] : cases) {
    auto result = Disable(true, input, "v1");
    ASSERT_FALSE(result) << input;
    EXPECT_EQ(result.error().message, message);
  }
  // The same policy succeeds under `v1` above, so the version argument alone causes this failure.
  auto wrong_version = Disable(true, kPolicy, "v2");
  ASSERT_FALSE(wrong_version);
  EXPECT_EQ(wrong_version.error().message, "invalid config version");
}

}  // namespace
}  // namespace loom
