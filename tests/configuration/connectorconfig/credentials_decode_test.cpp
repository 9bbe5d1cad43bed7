/*
 * Checks how a connector's library name and JSON payload become a credential record, and how a
 * record is written back into a connector. The decoding tests build a connector, pass it through
 * the strict or the lenient call, and look at the error and the returned record separately,
 * because a failed decode can still hand back a record. The strict call differs in that it rejects
 * keys the record does not have. The last test bypasses the connector and calls FromJson, which
 * skips unknown keys but refuses input that goes on after the value.
 */
#include "configuration/connectorconfig/credentials_decode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "configuration/connectorconfig/library.h"
#include "configuration/connectorconfig/payloom_credentials.h"
#include "configuration/connectorconfig/stripe_credentials.h"
#include "configuration/connectorconfig/worldpay_credentials.h"

namespace loom {
namespace {

// The optional payload lets a case tell a connector with no configuration data at all from one
// whose data is an empty string.
Connector MakeConnector(std::string library, std::optional<std::string> payload) {
  Connector connector;
  connector.Library = std::move(library);
  connector.Configuration.data = std::move(payload);
  return connector;
}

// The record's encoding, or a marker when there is none.
std::string Encoded(const DecodedCredentials& decoded) {
  // Tests the record and not the error, so that the partly filled record of a failed decode is
  // still encoded and compared.
  if (!decoded.credentials) return "<no record>";
  return *decoded.credentials->ToConnector().Configuration.data;
}

// Success maps to an empty string, which is how a table row states that it expects no error.
std::string ErrorText(const DecodedCredentials& decoded) {
  return decoded.error ? decoded.error->message : "";
}

TEST(CredentialsDecode, StrictAndLenientDecoding) {
  struct Case {
    std::string library;
    std::optional<std::string> payload;
    bool strict;
    std::string error;
    std::string encoded;
  };
  // Keys match without regard to case, so APIKEY fills apiKey, while library names must match
  // exactly: Stripe with a capital finds no record. A payload of null succeeds and leaves the
  // fields at their defaults. An empty or absent payload gives EOF in both modes, yet still
  // returns the default record.
  const Case cases[] = {
      // The further key is rejected after apiKey was read, and the partly filled record comes back.
      {"stripe", R"({"apiKey":"sk_1","region":"eu"})", true, R"(json: unknown field "region")",
       R"({"apiKey":"sk_1"})"},
      {"stripe", R"({"apiKey":"sk_1","region":"eu"})", false, "", R"({"apiKey":"sk_1"})"},
      {"stripe", R"({"APIKEY":"sk_2"})", true, "", R"({"apiKey":"sk_2"})"},
      {"stripe", R"({"apiKey":null})", true, "", R"({"apiKey":null})"},
      // Only the first value is read.
      {"stripe", R"({"apiKey":"a"} trailing {"apiKey":"b"})", true, "", R"({"apiKey":"a"})"},
      {"stripe", R"(  {"apiKey":"a"}})", false, "", R"({"apiKey":"a"})"},
      {"stripe", "null", true, "", R"({"apiKey":null})"},
      {"payloom", "{}", true, "", "{}"},
      {"payloom", R"({"anything":1})", true, R"(json: unknown field "anything")", "{}"},
      {"payloom", R"({"anything":{"deep":[1,2]}})", false, "", "{}"},
      {"stripe", "", true, "EOF", "{\"apiKey\":null}"},
      {"stripe", "", false, "EOF", "{\"apiKey\":null}"},
      {"stripe", std::nullopt, false, "EOF", "{\"apiKey\":null}"},
      {"Stripe", R"({"apiKey":"a"})", false, "invalid library specified", "<no record>"},
      {"", "{}", true, "invalid library specified", "<no record>"},
  };
  for (const auto& c : cases) {
    // The marker keeps an absent payload apart from an empty one in the failure output.
    SCOPED_TRACE(c.library + " " + c.payload.value_or("<absent>") + (c.strict ? " strict" : " lenient"));
    Connector connector = MakeConnector(c.library, c.payload);
    DecodedCredentials decoded = c.strict ? GetCredentialsStrict(connector) : GetCredentials(connector);
    EXPECT_EQ(ErrorText(decoded), c.error);
    EXPECT_EQ(Encoded(decoded), c.encoded);
  }
}

TEST(CredentialsDecode, MalformedPayloadsReportTheReaderError) {
  // The four payloads are a number where text belongs, an array in place of the object, an object
  // cut off after its key, and text that is no JSON. Each must give both an error and a record.
  for (std::string payload : {R"({"apiKey":5})", R"(["apiKey"])", "{\"apiKey\":", "not json"}) {
    SCOPED_TRACE(payload);
    DecodedCredentials decoded = GetCredentials(MakeConnector("stripe", payload));
    ASSERT_TRUE(decoded.error);
    EXPECT_FALSE(decoded.error->message.empty());
    EXPECT_NE(decoded.credentials, nullptr);
  }
  DecodedCredentials wrong_type = GetCredentials(MakeConnector("stripe", R"({"apiKey":5})"));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // leaves the rest of the message open.
  EXPECT_EQ(ErrorText(wrong_type).rfind("json: cannot unmarshal number", 0), 0u) << ErrorText(wrong_type);
}

TEST(CredentialsDecode, ToConnectorCarriesTheEncodedRecord) {
  StripeCredentials stripe;
  stripe.APIKey = "sk_<&>";
  Connector connector = ToConnector(stripe);
  EXPECT_EQ(connector.Library, "stripe");
  EXPECT_EQ(connector.Configuration.data, R"({"apiKey":"sk_\u003c\u0026\u003e"})");
  EXPECT_EQ(connector.ProcessingState, "");
  EXPECT_EQ(connector.CredentialID, "");
  EXPECT_EQ(connector.CredentialAuth, "");
  // The payload is written as one encoded string and not as nested JSON, and the three empty
  // fields checked above are left out.
  EXPECT_EQ(RecordToJson(connector),
            R"({"library":"stripe","configuration":"eyJhcGlLZXkiOiJza19cdTAwM2NcdTAwMjZcdTAwM2UifQ=="})");

  // No wallets: no wallet keys, but the page id and the absent Cardinal fields are written.
  EXPECT_EQ(
      *ToConnector(WorldpayCredentials{}).Configuration.data,
      R"({"username":null,"password":null,"merchantID":"","reportGroup":"","environment":"",)"
      R"("cardinalApiIdentifier":null,"cardinalApiKey":null,"cardinalOrgUnitId":null,"googlePayPageId":""})");
  EXPECT_EQ(*ToConnector(PayLoomCredentials{}).Configuration.data, "{}");
}

TEST(CredentialsDecode, EveryLibraryRoundTripsThroughItsConnector) {
  // Walking the register means a newly registered library is tested without a change here.
  // Decoding strictly also proves that a default record writes no key that its own decoder would
  // reject.
  for (const auto& [id, registered] : LibraryRegister()) {
    SCOPED_TRACE(id);
    auto record = GetCredential(id);
    ASSERT_TRUE(record);
    Connector connector = (*record)->ToConnector();
    EXPECT_EQ(connector.Library, id);
    DecodedCredentials decoded = GetCredentialsStrict(connector);
    ASSERT_FALSE(decoded.error) << decoded.error->message;
    EXPECT_EQ(Encoded(decoded), *connector.Configuration.data);
  }
}

TEST(CredentialsDecode, FromJsonDemandsOneWholeValueAndSkipsUnknownKeys) {
  struct Case {
    std::string input;
    bool ok;
    std::string encoded;
  };
  const Case cases[] = {
      {R"({"apiKey":"a","unknown":true})", true, R"({"apiKey":"a"})"},
      {" \n{\"apiKey\":\"a\"}\t ", true, R"({"apiKey":"a"})"},
      {R"({"apiKey":"a"} {})", false, ""},
      {R"({"apiKey":"a"} x)", false, ""},
      {"", false, ""},
      {R"({"apiKey":true})", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    StripeCredentials stripe;
    auto result = stripe.FromJson(c.input);
    EXPECT_EQ(static_cast<bool>(result), c.ok);
    if (c.ok) {
      // Compared only on success, so the empty text in the failing rows is a filler and says
      // nothing about the record after an error.
      EXPECT_EQ(*stripe.ToConnector().Configuration.data, c.encoded);
    }
  }
}

}  // namespace
}  // namespace loom
