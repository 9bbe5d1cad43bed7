/*
 * Tests the connector body by itself: its kind and version, its decoding from JSON, the form it is
 * written in, and its rules. A local reader turns text into a record and passes on any decode
 * error, so the tests can tell input that can't be read from input that is read but breaks a rule.
 */
#include "configuration/v1/connector/connector.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/record_checks.h"

namespace loom {
namespace {

// `TRY_ASSIGN` and `TRY` return the error to the caller, so a connector comes back only if both
// parsing and decoding succeed.
Expected<Connector> Read(std::string_view text) {
  JsonDocument doc(text);
  TRY_ASSIGN(const JsonValue* v, doc.FirstValue());
  Connector connector;
  ReadContext ctx{true, {Connector::kRecordName}};
  TRY(ReadValue(*v, connector, ctx));
  return connector;
}

// Drops the messages and keeps the locations, so these cases don't depend on wording; two failures
// at one location count once.
std::set<std::string> FailingLocations(const Connector& connector) {
  std::set<std::string> out;
  for (const auto& [location, message] : ValidateRecord(connector, RuleEnvironment{})) out.insert(location);
  return out;
}

TEST(Connector, KindAndTable) {
  test::CheckRecordTable<Connector>();
  Connector connector;
  EXPECT_EQ(connector.GetKind(), "Connector");
  EXPECT_EQ(connector.GetVersion(), "v1");
}

TEST(Connector, WrittenForm) {
  struct Case {
    std::string input;
    std::string written;
  };
  // A missing configuration is written as null, but an empty string stays empty. The processing
  // state and credential fields appear only when the input had them.
  const Case cases[] = {
      {R"({"library":"stripe","configuration":"e30="})", R"({"library":"stripe","configuration":"e30="})"},
      {R"({"library":"stripe"})", R"({"library":"stripe","configuration":null})"},
      {R"({"library":"stripe","configuration":""})", R"({"library":"stripe","configuration":""})"},
      {R"({"processingState":"s","library":"kount","configuration":null,"credentialId":"i","credentialAuth":"a"})",
       R"({"processingState":"s","library":"kount","configuration":null,"credentialId":"i","credentialAuth":"a"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto connector = Read(c.input);
    ASSERT_TRUE(connector) << connector.error().message;
    EXPECT_EQ(RecordToJson(*connector), c.written);
  }
  auto decoded = Read(R"({"library":"stripe","configuration":"eyJhcGlLZXkiOiJrIn0="})");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Configuration.data, R"({"apiKey":"k"})");
}

// Three separate causes: text that isn't base64, an object where a string belongs, and an unknown
// key.
TEST(Connector, BadPayloadsFailToDecode) {
  EXPECT_FALSE(Read(R"({"library":"stripe","configuration":"not base64!"})"));
  EXPECT_FALSE(Read(R"({"library":"stripe","configuration":{"apiKey":"k"}})"));
  EXPECT_FALSE(Read(R"({"library":"stripe","configuration":"e30=","extra":1})"));
}

TEST(Connector, Rules) {
  struct Case {
    std::string input;
    std::set<std::string> failing;
  };
  // Configuration has to be present but may be empty: `""` passes, while a missing or null one
  // fails. Library names are case-sensitive, so `Stripe` is refused.
  const Case cases[] = {
      {R"({"library":"stripe","configuration":"e30="})", {}},
      {R"({"library":"paysafe-accountupdater","configuration":""})", {}},
      {R"({"library":"stripe"})", {"Connector.Configuration"}},
      {R"({"library":"stripe","configuration":null})", {"Connector.Configuration"}},
      {R"({"configuration":"e30="})", {"Connector.Library"}},
      {R"({"library":"Stripe","configuration":"e30="})", {"Connector.Library"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto connector = Read(c.input);
    ASSERT_TRUE(connector) << connector.error().message;
    EXPECT_EQ(FailingLocations(*connector), c.failing);
  }
}

}  // namespace
}  // namespace loom
