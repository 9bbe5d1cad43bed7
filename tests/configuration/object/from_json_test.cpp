/*
 * Checks the decoding of whole configuration documents. jsonToObj reads the envelope, looks up a
 * factory in the registry by kind and version, and decodes "spec" into the record that factory
 * makes; jsonSpecToObj does the last two steps for a body on its own. Strict decoding refuses
 * unknown keys and lenient decoding drops them. The registry must be filled by Initialise first,
 * as the last test shows.
 */
#include "configuration/object/from_json.h"

#include <gtest/gtest.h>

#include "configuration/initialise.h"
#include "configuration/v1/connector/connector.h"
#include "configuration/v1/connector/pool.h"
#include "record/record_writer.h"

namespace loom {
namespace {

// Each test gets its own registry, filled in SetUp and passed explicitly, so these tests do not
// depend on the state of the process-wide one.
class FromJsonTest : public ::testing::Test {
 protected:
  void SetUp() override { Initialise(registry_); }
  Expected<Definition> Decode(std::string_view text, bool strict) {
    return jsonToObj(text, strict, registry_);
  }
  KindRegistry registry_;
};

TEST_F(FromJsonTest, DecodesTheBodyOfTheDocumentsKind) {
  auto definition = Decode(R"({"kind":"ConnectorPool","metadata":{"name":"card-pool"},"specVersion":"v1",
      "spec":{"restriction":"priority","connectors":[{"connectorId":"a","weighting":5}]}})",
                           true);
  ASSERT_TRUE(definition) << definition.error().message;
  // Spec is held by its base type, so the cast is what proves that the factory of the pool kind
  // was chosen.
  auto* pool = dynamic_cast<Pool*>(definition->Spec.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Restriction, "priority");
  EXPECT_EQ((*pool->Connectors)[0].Weighting, 5);
  EXPECT_EQ(definition->GetID(), "card-pool");
  // Once the body has been decoded into a record, no raw form of it remains.
  EXPECT_EQ(definition->Spec.raw(), nullptr);
}

TEST_F(FromJsonTest, AnyOtherVersionOfAKnownKindFallsBackToTheDefaultRow) {
  // A version with no row of its own, an empty version and an absent one must all reach the same
  // record type.
  for (const char* version : {R"("specVersion":"v2",)", R"("specVersion":"",)", ""}) {
    std::string text = std::string(R"({"kind":"Connector",)") + version + R"("spec":{"library":"stripe"}})";
    auto definition = Decode(text, true);
    ASSERT_TRUE(definition) << text << ": " << definition.error().message;
    auto* connector = dynamic_cast<Connector*>(definition->Spec.get());
    ASSERT_NE(connector, nullptr) << text;
    EXPECT_EQ(connector->Library, "stripe");
  }
}

TEST_F(FromJsonTest, Errors) {
  struct Case {
    const char* input;
    bool strict;
    const char* error;
  } cases[] = {
      {"", false, "EOF"},
      {" \n", true, "EOF"},
      {"null", false, "kind:``, version:`` has not been implemented"},
      {R"({"kind":"Project","specVersion":"v1","spec":{}})", false,
       "kind:`Project`, version:`v1` has not been implemented"},
      {R"({"kind":"connector","specVersion":"v1","spec":{}})", false,
       "kind:`connector`, version:`v1` has not been implemented"},
      // The document's own text is quoted back with its controls and stray
      // bytes spelled out: it reaches terminals and CI logs.
      {R"({"kind":"Con\u001b[2J\n\u0007","specVersion":"v\r\u0000\udc80","spec":{}})", false,
       "kind:`Con\\u001b[2J\\u000a\\u0007`, version:`v\\u000d\\u0000\\xed\\xb2\\x80` has not been "
       "implemented"},
      {R"({"kind":"Project","specVersion":"v1"})", true,
       "kind:`Project`, version:`v1` has not been implemented"},
      {R"({"kind":"ConnectorPool","specVersion":"v1"})", false, "EOF"},
      {R"({"kind":"ConnectorPool","specVersion":"v1","spec":null})", true, "EOF"},
      {R"({"kind":"ConnectorPool","metadata":{"name":"a","colour":"red"},"spec":{}})", true,
       "json: unknown field \"colour\""},
      {R"({"kind":"ConnectorPool","spec":{"connectors":[{"connectorID":"a","x\"y":1}]}})", true,
       "json: unknown field \"x\\\"y\""},
      {R"({"kind":"ConnectorPool","selector":{"expressions":[{"key":"now","op":"Gt"}]},"spec":{}})", true,
       "json: unknown field \"op\""},
      {R"({"kind":"ConnectorPool","spec":{},"extra":1})", true, "json: unknown field \"extra\""},
      {R"({"kind":"ConnectorPool","spec":{"connectors":[{"priority":1.5}]}})", false,
       "json: cannot unmarshal number 1.5 into field ConnectorPool.connectors.priority of type int32"},
      {R"({"kind":"ConnectorPool","spec":[]})", false,
       "json: cannot unmarshal array into field ConnectorPool of type Pool"},
      {R"({"kind":"ConnectorPool","spec":{})", false, "unexpected EOF"},
      {R"({"kind":"Connector","spec":{"configuration":"not base64!"}})", false,
       "illegal base64 data at input byte 3"},
  };
  for (const auto& c : cases) {
    auto definition = Decode(c.input, c.strict);
    ASSERT_FALSE(definition) << c.input;
    EXPECT_EQ(definition.error().message, c.error) << c.input;
  }
}

TEST_F(FromJsonTest, LenientDecodingDropsUnknownKeys) {
  // Unknown keys stand at three levels: in the metadata, in the body and at the top. "SPEC" still
  // counts as the body, since keys match in any case.
  std::string text =
      R"({"kind":"ConnectorPool","metadata":{"name":"a","colour":"red"},"SPEC":{"junk":1},"x":2})";
  // The same text must fail when strict, which proves that the keys are really unknown and that
  // leniency alone lets it through.
  EXPECT_FALSE(Decode(text, true));
  auto definition = Decode(text, false);
  ASSERT_TRUE(definition) << definition.error().message;
  EXPECT_EQ(
      RecordToJson(*definition),
      R"({"kind":"ConnectorPool","metadata":{"projectId":"","name":"a","displayName":"","description":"",)"
      R"("annotations":null,"labels":null,"disabled":false},"specVersion":"",)"
      R"("selector":{"priority":0,"expressions":null},"spec":{"restriction":"","connectors":null}})");
}

TEST_F(FromJsonTest, OnlyTheFirstValueIsRead) {
  // Even strict decoding stops after the first value and ignores what follows, unlike GetInfo,
  // which refuses text after the top-level value.
  auto definition = Decode(R"({"kind":"ConnectorPool","spec":{}} {"kind":"Project"} garbage)", true);
  ASSERT_TRUE(definition) << definition.error().message;
  EXPECT_EQ(definition->Kind, "ConnectorPool");
}

TEST_F(FromJsonTest, EmptyBodyDecodesToAZeroRecord) {
  auto definition = Decode(R"({"kind":"ConnectorPool","specVersion":"v1","spec":{}})", true);
  ASSERT_TRUE(definition) << definition.error().message;
  auto* pool = dynamic_cast<Pool*>(definition->Spec.get());
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->Restriction, "");
  // An absent list stays unset instead of becoming an empty one, and is written back as null.
  EXPECT_FALSE(pool->Connectors.has_value());
}

TEST_F(FromJsonTest, BodyTextDecodesOnItsOwn) {
  // "v9" has no row of its own, so this also goes through the default row.
  auto body = jsonSpecToObj("PolicyMethodLock", "v9", std::string_view(R"({"duration":3,"reason":"x"})"),
                            true, registry_);
  ASSERT_TRUE(body) << body.error().message;
  EXPECT_EQ((*body)->GetKind(), "PolicyMethodLock");
  // As with whole documents, an unknown kind is reported before the broken text "{" is parsed. The
  // number 1e9 would fit an int64, but it is refused because it is written with an exponent; the
  // message shows it in plain digits.
  struct Case {
    const char* kind;
    const char* text;
    const char* error;
  } cases[] = {
      {"PolicyMethodLock", "", "EOF"},
      {"PolicyMethodLock", "null", "EOF"},
      {"Nothing", "{", "kind:`Nothing`, version:`v1` has not been implemented"},
      {"PolicyMethodLock", "{", "unexpected EOF"},
      {"PolicyMethodLock", R"({"duration":1e9})",
       "json: cannot unmarshal number 1000000000 into field PolicyMethodLock.duration of type int64"},
  };
  for (const auto& c : cases) {
    auto failed = jsonSpecToObj(c.kind, "v1", std::string_view(c.text), true, registry_);
    ASSERT_FALSE(failed) << c.text;
    EXPECT_EQ(failed.error().message, c.error) << c.text;
  }
}

TEST(FromJsonBeforeInitialise, EveryKindIsNotImplemented) {
  // The registry is deliberately left empty. The kinds are real ones, so the failure can come only
  // from the missing rows.
  KindRegistry empty;
  for (const char* kind : {"Connector", "ConnectorPool", "PolicySCA", "Initiator", "Integration.Slack"}) {
    std::string text = std::string(R"({"kind":")") + kind + R"(","specVersion":"v1","spec":{}})";
    auto definition = jsonToObj(text, true, empty);
    ASSERT_FALSE(definition) << kind;
    EXPECT_EQ(definition.error().message,
              std::string("kind:`") + kind + "`, version:`v1` has not been implemented");
  }
}

}  // namespace
}  // namespace loom
