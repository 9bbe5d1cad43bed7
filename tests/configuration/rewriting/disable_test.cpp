#include "configuration/rewriting/disable.h"

#include <gtest/gtest.h>

#include <string>

#include "configuration/initialise.h"

namespace loom {
namespace {

constexpr std::string_view kPolicy =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"p","name":"x","uuid":"u","displayName":"",)"
    R"("description":"a&b","annotations":{"k":"v"},"labels":null,"disabled":true},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":[]},"spec":{"timeout":5,"attempts":2}})";

class DisableTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }
};

// The written form: every known field in declaration order, "&" escaped,
// keys no record knows dropped; only "disabled" differs between the two.
constexpr std::string_view kPolicyEnabled =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"p","name":"x","uuid":"u","displayName":"",)"
    R"("description":"a\u0026b","annotations":{"k":"v"},"labels":null,"disabled":false},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":[]},"spec":{"timeout":5,"attempts":2}})";
constexpr std::string_view kPolicyDisabled =
    R"({"kind":"PolicyChargeExpiry","metadata":{"projectId":"p","name":"x","uuid":"u","displayName":"",)"
    R"("description":"a\u0026b","annotations":{"k":"v"},"labels":null,"disabled":true},"specVersion":"v1",)"
    R"("selector":{"priority":1,"expressions":[]},"spec":{"timeout":5,"attempts":2}})";

TEST_F(DisableTest, SetsTheFlagAndKeepsEveryKnownField) {
  const struct {
    bool flag;
    std::string input;
    std::string_view output;
  } cases[] = {
      {false, std::string(kPolicy), kPolicyEnabled},
      {true, std::string(kPolicy), kPolicyDisabled},
      {true, std::string(kPolicyDisabled), kPolicyDisabled},
      // Keys no record knows are lost; the typed decode reads the first value only.
      {false, std::string(kPolicy).insert(1, R"("extra":1,)") + " trailing", kPolicyEnabled},
  };
  for (const auto& c : cases) {
    auto result = Disable(c.flag, c.input, "v1");
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, c.output) << c.input;
  }
}

// The payload goes back as the bytes it decoded to, not re-encoded from the
// library's record: its spaces and the key "z" that no record knows stay.
// Absent metadata members come back written with their empty values.
TEST_F(DisableTest, KeepsConnectorPayloadsAsDecoded) {
  const std::string connector =
      R"({"kind":"Connector","metadata":{"name":"c","disabled":false},"specVersion":"v1",)"
      R"("selector":{"priority":0,"expressions":null},)"
      R"("spec":{"library":"stripe","configuration":"eyAiYXBpS2V5IjogMSwgInoiOiAyIH0="}})";
  auto result = Disable(true, connector, "v1");
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(
      *result,
      R"({"kind":"Connector","metadata":{"projectId":"","name":"c","displayName":"","description":"",)"
      R"("annotations":null,"labels":null,"disabled":true},"specVersion":"v1","selector":{"priority":0,)"
      R"("expressions":null},"spec":{"library":"stripe","configuration":"eyAiYXBpS2V5IjogMSwgInoiOiAyIH0="}})");
}

TEST_F(DisableTest, Fails) {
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
  auto wrong_version = Disable(true, kPolicy, "v2");
  ASSERT_FALSE(wrong_version);
  EXPECT_EQ(wrong_version.error().message, "invalid config version");
}

}  // namespace
}  // namespace loom
