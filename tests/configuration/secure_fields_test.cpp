// The secure fields of every connector library and kind: the field tables
// declare exactly those listed by hand, the libraries' own lists agree with
// the tables, and no value of one reaches a message or a comparison, whether
// it is written with the wrong JSON type or the right one.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/connectorconfig/library.h"
#include "configuration/initialise.h"
#include "configuration/rewriting/clean.h"
#include "configuration/rewriting/disable.h"
#include "configuration/rewriting/stored_comparison.h"
#include "configuration/v1/handlers.h"
#include "configuration/validation/validate.h"
#include "support/secure_documents.h"

namespace loom {
namespace {

using test::Marker;
using test::SecretsAsText;
using test::SecureDocument;
using test::SecureField;
using test::SecureFields;

// Gathers the owners for quick membership tests; an owner is either a connector library or a kind.
std::set<std::string_view> Owners() {
  std::set<std::string_view> owners;
  for (std::string_view owner : test::SecureFieldOwners()) owners.insert(owner);
  return owners;
}

// The record of library `library`, filled from its document when it has
// secure fields, so that the optional records holding some are present.
std::unique_ptr<Credentials> Filled(const std::string& library) {
  // Decodes the payload straight from a Connector, without building a whole document around it. A
  // decoding error is only recorded as a test failure and the pointer is returned regardless, so
  // callers must check it for null.
  Connector connector;
  connector.Library = library;
  connector.Configuration.data =
      Owners().count(library) ? test::SecurePayload(library, SecretsAsText(0)) : std::string("{}");
  DecodedCredentials decoded = GetCredentialsStrict(connector);
  EXPECT_FALSE(decoded.error) << library << ": " << decoded.error->message;
  return std::move(decoded.credentials);
}

class SecureFieldsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }
};

// Compares rows of owner, record name and path, for example "paysafe", "PaySafeCredentials",
// "applePay.appleMerchantPrivateKey". A secret that is declared but not listed, or listed but not
// declared, fails the test. So a new secure field needs an entry in the hand-written list as well.
TEST_F(SecureFieldsTest, FieldTablesDeclareExactlyTheListedFields) {
  using Row = std::tuple<std::string, std::string, std::string>;
  std::vector<Row> declared;
  auto add = [&](const std::string& owner, std::string_view named, RecordObject& record) {
    std::vector<SecureText> texts;
    // Handed over empty, so the collected paths start at the record itself.
    std::string path;
    record.CollectSecureTexts(path, texts);
    for (const SecureText& text : texts) declared.emplace_back(owner, named, text.path);
  };
  // Libraries without secrets are visited too, since a field declared there but missing from the
  // list must show up.
  for (const auto& [library, known] : LibraryRegister()) {
    std::unique_ptr<Credentials> record = Filled(library);
    ASSERT_NE(record, nullptr) << library;
    add(library, record->GetRecordName(), *record);
  }
  // A body's decoding messages name it by its kind.
  for (const KindHandler& row : v1::GetHandlers()) {
    if (row.Version != "v1") continue;
    // A freshly made body is used as it is; only the credentials above are filled from a document
    // first.
    std::unique_ptr<Specification> body = row.handler();
    add(row.Kind, row.Kind, *body);
  }
  std::vector<Row> listed;
  for (const SecureField& field : SecureFields()) listed.emplace_back(field.owner, field.record, field.path);
  // The tables and the list have their own orders, so both are sorted. They stay vectors and not
  // sets, so that a row occurring twice on one side is noticed.
  std::sort(declared.begin(), declared.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(declared, listed);
}

// Compares addresses and not values: both lists must point at the same strings inside the same
// record, so they have to be taken from one object.
TEST_F(SecureFieldsTest, EachLibraryListsTheFieldsItsTableDeclares) {
  for (const auto& [library, known] : LibraryRegister()) {
    SCOPED_TRACE(library);
    std::unique_ptr<Credentials> record = Filled(library);
    ASSERT_NE(record, nullptr);
    std::vector<SecureText> texts;
    std::string path;
    record->CollectSecureTexts(path, texts);
    std::set<const std::string*> from_table;
    for (const SecureText& text : texts) from_table.insert(text.value);
    std::vector<std::string*> listed = record->GetSecureFields();
    EXPECT_EQ(std::set<const std::string*>(listed.begin(), listed.end()), from_table);
    // Building a set folds repeated pointers together, so the sizes are compared as well to catch
    // a field listed twice.
    EXPECT_EQ(listed.size(), texts.size());
    EXPECT_EQ(from_table.count(nullptr), 0u) << "every secure field of the document is given";
  }
}

// A decoding error may name the record, the path and the JSON type, but must not repeat the value.
TEST_F(SecureFieldsTest, AValueOfTheWrongTypeIsNamedButNeverQuoted) {
  // Two messages in full; the rest follow the same shape.
  EXPECT_EQ(Validate(SecureDocument("stripe", "s", test::SecretsWithWrongTypeAt(5)), "v1"),
            (ValidationResult{
                {"connector error",
                 "json: cannot unmarshal number into field StripeCredentials.apiKey of type string"}}));
  // The argument is a position in SecureFields(), as in the loop below, so adding an entry earlier
  // in that list shifts these numbers.
  EXPECT_EQ(Validate(SecureDocument("paysafe", "p", test::SecretsWithWrongTypeAt(10)), "v1"),
            (ValidationResult{{"connector error",
                               "json: cannot unmarshal number into field "
                               "PaySafeCredentials.applePay.appleMerchantPrivateKey of type string"}}));
  // For a kind the error is located at "json" and names the kind itself; for a library it is
  // "connector error" with the record's name.
  EXPECT_EQ(Validate(SecureDocument("Integration.Slack", "slack", test::SecretsWithWrongTypeAt(41)), "v1"),
            (ValidationResult{
                {"json",
                 "json: cannot unmarshal number into field Integration.Slack.accessToken of type string"}}));

  // Each round puts a number in the place of one secret and leaves the others as text, so exactly
  // one error is expected.
  for (size_t i = 0; i < SecureFields().size(); ++i) {
    const SecureField& field = SecureFields()[i];
    SCOPED_TRACE(std::string(field.owner) + " " + std::string(field.path));
    const std::string wrong = SecureDocument(field.owner, "wrong", test::SecretsWithWrongTypeAt(i));
    const std::string message = "json: cannot unmarshal number into field " + std::string(field.record) +
                                "." + std::string(field.path) + " of type string";
    const std::string location = test::IsKindOwner(field.owner) ? "json" : "connector error";
    EXPECT_EQ(Validate(wrong, "v1"), (ValidationResult{{location, message}}));

    // Cleaning stops at the same decoding error as validation and must word it identically.
    Expected<CleanResult> cleaned = Clean(wrong, "v1", true);
    ASSERT_FALSE(cleaned);
    EXPECT_EQ(cleaned.error().message, message);

    const std::string right = SecureDocument(field.owner, "wrong", SecretsAsText(1));
    // The faulty document is tried on either side. Whether the comparison succeeds or fails is
    // left open here; no marker may appear in its texts or in its error.
    for (const auto& [stored, local] : {std::pair{wrong, right}, std::pair{right, wrong}}) {
      Expected<StoredComparison> compared = CompareWithStored(std::string_view(stored), local);
      if (compared) {
        test::ExpectNoMarker(compared->before + compared->after, "the comparison");
      } else {
        test::ExpectNoMarker(compared.error().message, "the comparison's error");
      }
    }
    // Only an error message is searched; a successful rewriting passes with an empty text.
    Expected<std::string> disabled = Disable(true, wrong, "v1");
    test::ExpectNoMarker(disabled ? "" : disabled.error().message, "the rewriting's error");
  }
}

TEST_F(SecureFieldsTest, ARuleThatFailsOnASecretNamesOnlyTheField) {
  // clientSUN is the one secret a rule can refuse for its content.
  const size_t client_sun = 38;
  ASSERT_EQ(SecureFields()[client_sun].path, "clientSUN");
  // The filler returns JSON text, hence the inner quotes. The leading "x" makes the value
  // non-numeric, while its type is still a string, so decoding succeeds and the rule is reached.
  const std::string letters = "\"x" + Marker(client_sun, 0) + "\"";
  const std::string document = SecureDocument("bottomline", "b", [&](size_t index) {
    return index == client_sun ? letters : SecretsAsText(0)(index);
  });
  EXPECT_EQ(
      Validate(document, "v1"),
      (ValidationResult{{"BottomlineCredentials.ClientSUN", "ClientSUN must be a valid numeric value"}}));
}

// Compares each owner's document with a changed copy, with itself and with nothing stored, so each
// of the three masks is seen for its fields.
TEST_F(SecureFieldsTest, AComparisonMasksEverySecret) {
  for (std::string_view owner : test::SecureFieldOwners()) {
    SCOPED_TRACE(owner);
    const std::string stored = SecureDocument(owner, "x", SecretsAsText(0));
    const std::string local = SecureDocument(owner, "x", SecretsAsText(1));
    // Proves that the filled document is valid, so the comparisons below are not made on input
    // that would be refused anyway.
    EXPECT_EQ(Validate(local, "v1"), ValidationResult{});

    size_t fields = 0;
    Expected<StoredComparison> changed = CompareWithStored(std::string_view(stored), local);
    Expected<StoredComparison> same = CompareWithStored(std::string_view(stored), stored);
    Expected<StoredComparison> added = CompareWithStored(std::nullopt, local);
    ASSERT_TRUE(changed && same && added);
    for (const SecureField& field : SecureFields()) {
      if (field.owner != owner) continue;
      ++fields;
      // Keeps the last part of the path: in "applePay.appleMerchantPrivateKey" the dot is at 8, so
      // the key starts at 9. Without a dot rfind gives npos, and adding 1 wraps to 0, which keeps
      // the whole path.
      const std::string key(field.path.substr(field.path.rfind('.') + 1));
      auto shown = [&](std::string_view mask) { return "\"" + key + "\": \"" + std::string(mask) + "\""; };
      EXPECT_NE(changed->before.find(shown(kSecretStored)), std::string::npos) << changed->before;
      EXPECT_NE(changed->after.find(shown(kSecretChanged)), std::string::npos) << changed->after;
      EXPECT_NE(same->before.find(shown(kSecretUnchanged)), std::string::npos) << same->before;
      EXPECT_NE(same->after.find(shown(kSecretUnchanged)), std::string::npos) << same->after;
      EXPECT_NE(added->after.find(shown(kSecretChanged)), std::string::npos) << added->after;
    }
    EXPECT_TRUE(changed->Differs());
    EXPECT_FALSE(same->Differs());
    for (const auto* comparison : {&*changed, &*same, &*added}) {
      test::ExpectNoMarker(comparison->before + comparison->after, "the comparison");
    }
    // Without this, an owner whose name matched no listed field would pass with no mask checked.
    EXPECT_GT(fields, 0u);
  }
}

}  // namespace
}  // namespace loom
