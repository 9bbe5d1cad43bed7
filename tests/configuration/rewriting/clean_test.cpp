/*
 * Runs Clean over whole configuration documents and checks what it hands back: the rewritten text,
 * the `modified` flag and, on failure, the exact error message. The inputs are mostly one-place
 * edits of a clean pool document, or a fixed connector envelope around varying Base64 payloads, so
 * a case shows the effect of a single difference. Both the compact and the indented form are
 * covered. The last test feeds Clean its own output to show that one pass is enough. Initialise
 * runs once, before the first test.
 */
#include "configuration/rewriting/clean.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "configuration/initialise.h"
#include "configuration/object/config_info.h"
#include "json/base64.h"
#include "util/file_io.h"

namespace loom {
namespace {

// A pool document exactly as cleaning writes it in compact form.
constexpr std::string_view kCleanPool =
    R"({"kind":"ConnectorPool","metadata":{"projectId":"p","name":"pool","displayName":"Pool","description":)"
    R"("","annotations":null,"labels":{"team":"a"},"disabled":false},"specVersion":"v1","selector":)"
    R"({"priority":5,"expressions":null},"spec":{"restriction":"priority","connectors":[{"connectorId":"c",)"
    R"("priority":1,"weighting":0,"uses":0}]}})";

// A stripe connector envelope around a Base64 payload.
std::string StripeConnector(std::string_view payload_base64) {
  // The payload is spliced in unescaped, which works because Base64 has no quote or backslash. The
  // rest of the envelope is already in clean form, so whatever `modified` reports for it comes
  // from the payload.
  return R"({"kind":"Connector","metadata":{"projectId":"p","name":"s","displayName":"","description":"",)"
         R"("annotations":null,"labels":null,"disabled":false},"specVersion":"v1","selector":{"priority":0,)"
         R"("expressions":null},"spec":{"library":"stripe","configuration":")" +
         std::string(payload_base64) + R"("}})";
}

// Edits a copy of a fixture at the first match only. A pattern that does not occur is reported as
// a failure, since the case would otherwise run on the unedited document without anyone noticing.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // std::string::replace throws when the position lies past the end, so a missed pattern must not
  // reach it.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class CleanTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }
};

// `output` can differ from `input` even where `modified` is false, because layout, key order and
// escaping do not count as content.
struct CleanCase {
  const char* name;
  std::string input;
  // True when a key is filled in, dropped or respelled; reordered keys or a newly escaped "&"
  // leave it false.
  bool modified;
  // The whole compact output.
  std::string output;
};

TEST_F(CleanTest, ReportsWhetherTheContentChanged) {
  const std::string clean(kCleanPool);
  // Inside the payload white space does count, unlike in the document around it: the payload is
  // one Base64 string there, so `{ "apiKey": "sk" }` and `{"apiKey":"sk"}` are two different
  // values.
  const std::string stripe_payload = Base64Encode(R"({"apiKey":"sk"})");
  // An empty uuid is left out of the output and so counts as a change, while a filled one stays
  // after the name. Absent fields come back with their empty value: labels as null, and a payload
  // of `{}` as `{"apiKey":null}`.
  const CleanCase cases[] = {
      {"already clean", clean, false, clean},
      {"other key order and indentation",
       "{\n  \"spec\": {\"connectors\": [{\"uses\": 0, \"weighting\": 0, \"priority\": 1, \"connectorId\": "
       "\"c\"}],"
       " \"restriction\": \"priority\"},\n  \"specVersion\": \"v1\",\n  \"selector\": {\"expressions\": "
       "null, "
       "\"priority\": 5},\n  \"metadata\": {\"disabled\": false, \"labels\": {\"team\": \"a\"}, "
       "\"annotations\": "
       "null, \"description\": \"\", \"displayName\": \"Pool\", \"name\": \"pool\", \"projectId\": \"p\"},\n"
       "  \"kind\": \"ConnectorPool\"\n}\n",
       false, clean},
      {"missing labels", Replace(clean, R"("labels":{"team":"a"},)", ""), true,
       Replace(clean, R"("labels":{"team":"a"})", R"("labels":null)")},
      {"empty uuid", Replace(clean, R"("name":"pool",)", R"("name":"pool","uuid":"",)"), true, clean},
      {"uuid kept", Replace(clean, R"("name":"pool",)", R"("name":"pool","uuid":"u-1",)"), false,
       Replace(clean, R"("name":"pool",)", R"("name":"pool","uuid":"u-1",)")},
      {"key in other case", Replace(clean, R"("kind")", R"("Kind")"), true, clean},
      {"unknown key dropped", Replace(clean, R"("uses":0})", R"("uses":0,"colour":"red"})"), true, clean},
      {"markup escaped", Replace(clean, R"("displayName":"Pool")", R"("displayName":"A&B <c>")"), false,
       Replace(clean, R"("displayName":"Pool")", R"("displayName":"A\u0026B \u003cc\u003e")")},
      {"credentials already compact", StripeConnector(stripe_payload), false,
       StripeConnector(stripe_payload)},
      {"unknown credential key", StripeConnector(Base64Encode(R"({"apiKey":"sk","region":"eu"})")), true,
       StripeConnector(stripe_payload)},
      {"credentials with white space", StripeConnector(Base64Encode(R"({ "apiKey": "sk" })")), true,
       StripeConnector(stripe_payload)},
      {"credentials missing a field", StripeConnector(Base64Encode("{}")), true,
       StripeConnector(Base64Encode(R"({"apiKey":null})"))},
  };
  for (const auto& c : cases) {
    auto result = Clean(c.input, "v1", false);
    // Asserted rather than expected, because the lines below dereference the result and a failed
    // one holds no value.
    ASSERT_TRUE(result) << c.name << ": " << result.error().message;
    EXPECT_EQ(result->modified, c.modified) << c.name;
    EXPECT_EQ(result->output, c.output) << c.name;
  }
}

// The input is compact and the output is not, yet `modified` stays false. The indented text ends
// at the closing brace, without a newline.
TEST_F(CleanTest, PrettyFormIndentsByTwoSpaces) {
  auto result = Clean(kCleanPool, "v1", true);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_FALSE(result->modified);
  EXPECT_EQ(result->output,
            "{\n"
            "  \"kind\": \"ConnectorPool\",\n"
            "  \"metadata\": {\n"
            "    \"projectId\": \"p\",\n"
            "    \"name\": \"pool\",\n"
            "    \"displayName\": \"Pool\",\n"
            "    \"description\": \"\",\n"
            "    \"annotations\": null,\n"
            "    \"labels\": {\n"
            "      \"team\": \"a\"\n"
            "    },\n"
            "    \"disabled\": false\n"
            "  },\n"
            "  \"specVersion\": \"v1\",\n"
            "  \"selector\": {\n"
            "    \"priority\": 5,\n"
            "    \"expressions\": null\n"
            "  },\n"
            "  \"spec\": {\n"
            "    \"restriction\": \"priority\",\n"
            "    \"connectors\": [\n"
            "      {\n"
            "        \"connectorId\": \"c\",\n"
            "        \"priority\": 1,\n"
            "        \"weighting\": 0,\n"
            "        \"uses\": 0\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST_F(CleanTest, FailsWithTheCauseAndNoOutput) {
  const std::string clean(kCleanPool);
  // Messages are compared in full. In the first case the document fills columns 1 to N of its
  // single line and the space takes N+1, so the stray brace is at N+2, hence size() + 2. A missing
  // spec and a null configuration both give "EOF".
  const std::pair<std::string, std::string> cases[] = {
      {clean + " {}", "invalid JSON at line 1, column " + std::to_string(clean.size() + 2) +
                          ": unexpected text after the top-level value"},
      {"", "unexpected end of JSON input"},
      {R"({"kind": "ConnectorPool", )", "unexpected end of JSON input"},
      {Replace(clean, "ConnectorPool", "Project"), "kind:`Project`, version:`v1` has not been implemented"},
      {Replace(clean,
               R"(,"spec":{"restriction":"priority","connectors":[{"connectorId":"c","priority":1,)"
               R"("weighting":0,"uses":0}]})",
               ""),
       "EOF"},
      {Replace(clean, R"("priority":5)", R"("priority":"5")"),
       "json: cannot unmarshal string into field Definition.selector.priority of type int32"},
      {Replace(StripeConnector("e30="), R"("library":"stripe")", R"("library":"nonesuch")"),
       "invalid library specified"},
      {Replace(StripeConnector("e30="), R"("e30=")", "null"), "EOF"},
      {StripeConnector(Base64Encode(R"({"apiKey": 7})")),
       "json: cannot unmarshal number into field StripeCredentials.apiKey of type string"},
  };
  for (const auto& [input, message] : cases) {
    auto result = Clean(input, "v1", true);
    ASSERT_FALSE(result) << input;
    EXPECT_EQ(result.error().message, message) << input;
  }
  // The same document cleans under "v1", so the requested version alone causes this failure.
  auto wrong_version = Clean(clean, "v2", true);
  ASSERT_FALSE(wrong_version);
  EXPECT_EQ(wrong_version.error().message, "version mismatch");
}

// Cleaning what cleaning wrote changes nothing, in either form.
TEST_F(CleanTest, CleaningTheExamplesTwiceChangesNothingMore) {
  // Counts the documents that went through both forms; skipped ones do not add to it.
  int cleaned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(LOOM_SOURCE_DIR "/examples")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    auto bytes = ReadWholeFile(entry.path().string());
    ASSERT_TRUE(bytes);
    auto info = GetInfo(*bytes);
    ASSERT_TRUE(info) << entry.path();
    // Clean refuses this kind with "has not been implemented", as the failure cases above show.
    if (info->Kind == "Project") continue;
    for (bool pretty : {true, false}) {
      auto once = Clean(*bytes, "v1", pretty);
      ASSERT_TRUE(once) << entry.path() << ": " << once.error().message;
      // The first pass may change the example, so its flag is not checked; the second must report
      // no change and repeat the text byte for byte.
      auto twice = Clean(once->output, "v1", pretty);
      ASSERT_TRUE(twice) << entry.path();
      EXPECT_FALSE(twice->modified) << entry.path();
      EXPECT_EQ(twice->output, once->output) << entry.path();
    }
    ++cleaned;
  }
  // Without a lower bound the test would pass when the directory held no usable example.
  EXPECT_GE(cleaned, 5);
}

}  // namespace
}  // namespace loom
