/*
 * Checks the JSON schema and the explain command against the field tables that describe each kind.
 * One test adds a kind of its own to a registry, builds a document model from it and reads both
 * renderings of that model. The others go through Explain and RunCommand, which run the real
 * command with captured streams, and compare the whole printed text or the error message.
 */
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/command_run.h"
#include "cmd/commands.h"
#include "configuration/object/kind_registry.h"
#include "configuration/object/specification.h"
#include "configuration/schema/document_model.h"
#include "configuration/schema/field_docs.h"
#include "configuration/schema/json_schema.h"
#include "json/document.h"
#include "record/field.h"

namespace loom {
namespace {

// A kind that exists only as a field table, registered by the test in a
// registry of its own: the schema and the explanation must show it without
// knowing it.
struct TestWidget : SpecificationOf<TestWidget> {
  // The three fields cover a required choice, an optional bounded number and a secret, so each
  // takes a different form in the schema and in the explanation.
  std::string Colour;
  int32_t Size = 0;
  std::string Token;

  static constexpr std::string_view kRecordName = "TestWidget";
  static const auto& Fields() {
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid.
    static const auto fields =
        MakeFields(LOOM_FIELD(TestWidget, Colour, "colour", "required,oneof=red blue", "The widget's colour"),
                   LOOM_FIELD(TestWidget, Size, "size", "omitempty,min=1,max=9", "How big the widget is"),
                   LOOM_SECURE_FIELD(TestWidget, Token, "token", "required", "The widget's token"));
    return fields;
  }
  Kind GetKind() const override { return "TestWidget"; }
  std::string GetVersion() const override { return "v1"; }
};

// What a command returned and what it printed, kept apart so that a test can show that a failure
// printed nothing.
struct Outcome {
  Expected<void> result;
  std::string out;
};

template <class Options>
Outcome RunCommand(Expected<void> (*runner)(CommandRun&, const Options&), const Options& options,
                   std::vector<std::string> args) {
  Command command{.name = "test", .use = "test"};
  std::ostringstream out;
  std::ostringstream err;
  // The run is handed both local streams, so they are declared before it and outlive it. Text sent
  // to err is captured but not returned.
  CommandRun run(command, std::move(args), "0.0.0-test-0", {.out = out, .err = err});
  Expected<void> result = runner(run, options);
  return {std::move(result), out.str()};
}

// Runs the command with the path as its one argument; library and format stand for the options a
// user may add.
Outcome Explain(const std::string& path, const std::string& library = "",
                const std::string& format = "text") {
  ExplainOptions options;
  options.library = library;
  options.outputFormat = format;
  return RunCommand(RunExplain, options, {path});
}

// The JSON member at `keys` below `v`, or null.
const JsonValue* At(const JsonValue& v, std::initializer_list<const char*> keys) {
  const JsonValue* at = &v;
  for (const char* key : keys) {
    // HasMember may only be asked of an object, so the type is tested first. A key that is
    // missing, or a step into a string or list, ends the walk with null.
    if (!at->IsObject() || !at->HasMember(key)) return nullptr;
    at = &(*at)[key];
  }
  return at;
}

// Writes the value without spaces and in its stored member order, so the expected strings pin the
// order of members as well. A null pointer gives a text that is not JSON, which shows up as a
// plain mismatch.
std::string Compact(const JsonValue* v) {
  if (v == nullptr) return "(absent)";
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  v->Accept(writer);
  return buffer.GetString();
}

TEST(SchemaExplainTest, AKindRegisteredInTheTablesShowsInBoth) {
  std::vector<KindHandler> rows;
  AppendKindRows<TestWidget>(rows);
  KindRegistry registry = ProcessKindRegistry();
  // The model is made from the registry, so the rows have to be added before ModelOf is called.
  for (const KindHandler& row : rows) AddKindHandler(row, registry);
  const DocumentModel model = ModelOf(registry);

  const std::string schema = JsonSchemaText(model, "TestWidget");
  JsonDocument document(schema);
  auto root = document.WholeValue();
  ASSERT_TRUE(root) << schema;
  // widget refers into the parsed tree, so document has to stay alive while it is used.
  const JsonValue& widget = *At(**root, {"$defs", "TestWidget"});
  // Here the type still admits null although the field is required. The demands of the rules stand
  // apart, under "then".
  EXPECT_EQ(Compact(At(widget, {"properties", "colour"})),
            R"({"description":"The widget's colour","type":["string","null"]})");
  EXPECT_EQ(Compact(At(widget, {"properties", "token"})),
            R"({"description":"The widget's token","writeOnly":true,"type":["string","null"]})");
  // An omitempty field may be null or zero besides meeting its bounds: size 0 passes through the
  // const although it is below the minimum of 1, while 10 fits none of the three choices. Required
  // texts get minLength 1 and lose the null type, and size stays out of the required list.
  EXPECT_EQ(Compact(At(widget, {"then"})),
            R"({"properties":{"colour":{"minLength":1,"enum":["red","blue"],"type":"string"},)"
            R"("size":{"anyOf":[{"type":"null"},{"const":0},{"minimum":1,"maximum":9}]},)"
            R"("token":{"minLength":1,"type":"string"}},"required":["colour","token"]})");
  EXPECT_EQ(Compact(At(**root, {"$defs", "Definition", "then", "properties", "kind"})),
            R"({"type":"string","enum":["TestWidget"]})");

  // The qualified name picks the function that takes a model, not the helper above that runs the
  // command.
  const ExplainLookup lookup = loom::Explain(model, "TestWidget");
  ASSERT_TRUE(lookup.found);
  EXPECT_EQ(ExplanationText(*lookup.found),
            "TestWidget\n"
            "The fields of the spec of a TestWidget document (specVersion v1)\n"
            "\n"
            "Fields:\n"
            "  colour (text, required)\n"
            "      The widget's colour\n"
            "      one of: red, blue\n"
            "  size (whole number (32-bit))\n"
            "      How big the widget is\n"
            "      rules: when not empty: 1 or greater, 9 or less\n"
            "  token (text, required, secret)\n"
            "      The widget's token\n");
}

TEST(SchemaExplainTest, ExplainsAFieldInFull) {
  // connectors is a list, yet the path steps straight to a field of its elements without an index.
  // The upper bound of 1000 is printed with a thousands separator in the rules.
  Outcome out = Explain("ConnectorPool.spec.connectors.weighting");
  ASSERT_TRUE(out.result) << out.result.error().message;
  EXPECT_EQ(out.out,
            "ConnectorPool.spec.connectors.weighting\n"
            "The entry's share when connectors are picked by weight, from 0 to 1000\n"
            "\n"
            "  type:         whole number (32-bit)\n"
            "  required:     no\n"
            "  secret:       no\n"
            "  rules:        0 or greater; 1,000 or less\n");
}

TEST(SchemaExplainTest, ListsTheFieldsOfAKind) {
  // A kind alone stands for the fields of its spec. A nested object is named by its type,
  // PoolItem, and its own fields are not listed here.
  Outcome out = Explain("ConnectorPool");
  ASSERT_TRUE(out.result) << out.result.error().message;
  EXPECT_EQ(out.out,
            "ConnectorPool\n"
            "The fields of the spec of a ConnectorPool document (specVersion v1)\n"
            "\n"
            "Fields:\n"
            "  restriction (text, required)\n"
            "      How the platform picks the next connector from the pool\n"
            "      one of: unrestricted, noRepeat, lowestUsage, fullCycle, priority\n"
            "      in templates: \"unrestricted\"\n"
            "  connectors (list of object (PoolItem), required)\n"
            "      The connectors of the pool, at least one\n"
            "      rules: more than 0 items; each element: checked by its own rules\n");
}

TEST(SchemaExplainTest, ListsALibrarysCredentialsEitherWay) {
  const std::string want =
      "Connector.credentials.stripe\n"
      "The credentials of the stripe library, carried Base64 encoded in a Connector's spec.configuration\n"
      "\n"
      "Fields:\n"
      "  apiKey (text, required, secret)\n"
      "      The Stripe secret API key\n"
      "      rules: more than 0 characters\n";
  Outcome path = Explain("Connector.credentials.stripe");
  ASSERT_TRUE(path.result) << path.result.error().message;
  EXPECT_EQ(path.out, want);
  // The library can be the last part of the path or an option beside the configuration field. Both
  // give the same text, so the heading names the credentials path even when the configuration
  // field was asked for.
  Outcome flag = Explain("Connector.spec.configuration", "stripe");
  ASSERT_TRUE(flag.result) << flag.result.error().message;
  EXPECT_EQ(flag.out, want);
}

TEST(SchemaExplainTest, GivesTheSameFactsAsJson) {
  // Members without content are still written: no allowed values gives an empty list, no default
  // gives null, and a field without children gives an empty "fields". A reader can rely on the
  // same keys being there.
  Outcome out = Explain("PolicyChargeExpiry.spec.attempts", "", "json");
  ASSERT_TRUE(out.result) << out.result.error().message;
  EXPECT_EQ(out.out,
            "{\n"
            "  \"path\": \"PolicyChargeExpiry.spec.attempts\",\n"
            "  \"summary\": \"How many attempts a charge may take before it expires\",\n"
            "  \"field\": {\n"
            "    \"path\": \"PolicyChargeExpiry.spec.attempts\",\n"
            "    \"key\": \"attempts\",\n"
            "    \"type\": \"whole number\",\n"
            "    \"required\": false,\n"
            "    \"secret\": false,\n"
            "    \"rules\": [\n"
            "      \"0 or greater\"\n"
            "    ],\n"
            "    \"allowed\": [],\n"
            "    \"default\": null,\n"
            "    \"description\": \"How many attempts a charge may take before it expires\"\n"
            "  },\n"
            "  \"fields\": []\n"
            "}\n");
}

TEST(SchemaExplainTest, SuggestsWhatAMistypedNameMayHaveMeant) {
  struct Case {
    std::string path;
    std::string library;
    std::string error;
  };
  // The suggestions come from the level where the name went wrong: kinds, the fields of a spec, or
  // libraries, the last whether named in the path or by the option. The last name is near no kind,
  // so nothing is suggested, and its escape byte is printed as the four characters \x1b instead of
  // reaching the terminal raw.
  const Case cases[] = {
      {"Conector", "", "unknown kind \"Conector\": did you mean Connector"},
      {"ConnectorPool.spec.conectors", "",
       "unknown field \"conectors\" in ConnectorPool.spec: did you mean connectors"},
      {"Connector.credentials.strpe", "", "unknown library \"strpe\": did you mean stripe"},
      {"Connector.spec.configuration", "stipe", "unknown library \"stipe\": did you mean stripe"},
      {"PolicyFraud.spec.checkTime.x", "", "PolicyFraud.spec.checkTime has no fields"},
      {"Nothing\x1b[1m", "", "unknown kind \"Nothing\\x1b[1m\""},
  };
  for (const Case& c : cases) {
    Outcome out = Explain(c.path, c.library);
    ASSERT_FALSE(out.result) << c.path;
    EXPECT_EQ(out.result.error().message, c.error) << c.path;
    EXPECT_EQ(out.out, "") << c.path;
  }
}

}  // namespace
}  // namespace loom
