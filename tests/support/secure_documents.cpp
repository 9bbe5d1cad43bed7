/*
 * Builds JSON documents whose secure fields hold numbered markers, and searches text and files for
 * those markers. The order of SecureFields() ties the two together: a field's position there is
 * the index that picks its marker, and a SecretValue turns that index into JSON text. Filled puts
 * these texts into the owner's template; a library's payload then goes into the document as
 * base64, a kind's body as plain JSON. ExpectNoMarker rebuilds the markers from the same table, so
 * it needs nothing from the document.
 */
#include "support/secure_documents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "json/base64.h"

namespace loom::test {
namespace {

// A valid payload or body per owner, each secure field written as the slot
// "{path}" (quotes included) that SecureDocument fills.
struct Template {
  std::string_view owner;
  std::string_view json;
};

// A new secure field needs both a slot here and a row in SecureFields(); Filled fails the test
// when either one is missing. A nested field's slot holds its whole dotted path, although the JSON
// key before it is just the last part.
const Template kTemplates[] = {
    {"authorize",
     R"({"apiLoginId":"{apiLoginId}","transactionKey":"{transactionKey}","environment":"sandbox"})"},
    {"braintree",
     R"({"publicKey":"{publicKey}","privateKey":"{privateKey}","merchantID":"m","currency":"EUR",)"
     R"("environment":"sandbox"})"},
    {"qualpay", R"({"apiKey":"{apiKey}","merchantID":7,"environment":"test"})"},
    {"stripe", R"({"apiKey":"{apiKey}"})"},
    {"paysafe",
     R"({"accountID":"a","apiUsername":"{apiUsername}","apiPassword":"{apiPassword}","environment":"TEST",)"
     R"("currency":"EUR","useVault":false,"singleUseTokenPassword":"{singleUseTokenPassword}",)"
     R"("applePay":{"appleMerchantCertificate":"{applePay.appleMerchantCertificate}",)"
     R"("appleMerchantPrivateKey":"{applePay.appleMerchantPrivateKey}"}})"},
    {"worldpay", R"({"username":"{username}","password":"{password}","merchantID":"m","reportGroup":"g",)"
                 R"("environment":"sandbox","cardinalApiIdentifier":"{cardinalApiIdentifier}",)"
                 R"("cardinalApiKey":"{cardinalApiKey}","cardinalOrgUnitId":"o",)"
                 R"("applePay":{"appleMerchantCertificate":"{applePay.appleMerchantCertificate}",)"
                 R"("appleMerchantPrivateKey":"{applePay.appleMerchantPrivateKey}"}})"},
    {"paypal-websitepaymentspro",
     R"({"apiUsername":"{apiUsername}","apiPassword":"{apiPassword}","apiSignature":"{apiSignature}",)"
     R"("supportedCurrencies":["EUR"],"cardinalProcessorID":"p","cardinalMerchantID":"m",)"
     R"("cardinalTransactionPw":"{cardinalTransactionPw}","cardinalTransactionURL":"u",)"
     R"("cardinalAPIIdentifier":"{cardinalAPIIdentifier}","cardinalAPIKey":"{cardinalAPIKey}",)"
     R"("cardinalOrgUnitID":"o","environment":"sandbox"})"},
    {"paypal-expresscheckout",
     R"({"apiUsername":"{apiUsername}","apiPassword":"{apiPassword}","apiSignature":"{apiSignature}",)"
     R"("supportedCurrencies":["EUR"],"environment":"sandbox"})"},
    {"vindicia",
     R"({"login":"l","password":"{password}","hmacKey":"{hmacKey}","pgpPrivateKey":"{pgpPrivateKey}",)"
     R"("connectorPool":[],"environment":"development"})"},
    {"maxmind", R"({"accountID":"a","licenceKey":"{licenceKey}","serviceType":1})"},
    {"cybersource", R"({"merchantID":"m","transactionKey":"{transactionKey}","environment":"test"})"},
    {"paysafe-accountupdater",
     R"({"merchantAccountNumber":"n","storeID":"s","storePassword":"{storePassword}","encPGPPublic":"e",)"
     R"("decPGPPrivate":"{decPGPPrivate}","decPGPPrivatePassphrase":"{decPGPPrivatePassphrase}",)"
     R"("sftpPrivate":"{sftpPrivate}","sftpUser":"u","sftpHost":"h"})"},
    {"bottomline",
     R"({"username":"{username}","password":"{password}","clientID":"{clientID}","clientSUN":"{clientSUN}",)"
     R"("paymentPlanID":"p","environment":"sandbox"})"},
    {"checkout",
     R"({"publicKey":"{publicKey}","secretKey":"{secretKey}","currency":"EUR","environment":"sandbox"})"},
    {"Integration.Slack",
     R"({"accessToken":"{accessToken}","scopes":["chat:write"],"teamName":"Team","teamID":"T1",)"
     R"("webhook":{"url":"https://hooks.example/1","channel":"#pay","configurationUrl":"https://example/c"},)"
     R"("transactionNotifications":true})"},
};

std::string_view TemplateOf(std::string_view owner) {
  for (const Template& t : kTemplates) {
    if (t.owner == owner) return t.json;
  }
  // Fails the running test without stopping it. The empty object lets the caller go on, and Filled
  // then also reports the fields listed for that owner.
  ADD_FAILURE() << "no template for " << owner;
  return "{}";
}

// The template of `owner` with every slot filled.
std::string Filled(std::string_view owner, const SecretValue& value) {
  std::string text(TemplateOf(owner));
  const std::vector<SecureField>& fields = SecureFields();
  // Goes through the whole table, because value() takes the index in the full list and not within
  // the owner. The apiKey of stripe is at 5, after two fields each of authorize and braintree and
  // one of qualpay, so side 0 gives it 271828180050.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].owner != owner) continue;
    // The quotes belong to the slot, so the replacement brings its own, or leaves them out to
    // become a JSON number.
    const std::string slot = "\"{" + std::string(fields[i].path) + "}\"";
    const size_t at = text.find(slot);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no slot " << slot << " for " << owner;
      continue;
    }
    text.replace(at, slot.size(), value(i));
  }
  // Catches a slot that no row of the table filled. In the templates a quote is followed by an
  // opening brace only at a slot; the brace of a nested object follows a colon.
  EXPECT_EQ(text.find("\"{"), std::string::npos) << "a slot of " << owner << " has no field: " << text;
  return text;
}

}  // namespace

const std::vector<SecureField>& SecureFields() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Rows of one owner must stay together for SecureFieldOwners, and moving a row changes
  // the markers of the rows it passes.
  static const std::vector<SecureField> fields = {
      {"authorize", "AuthorizeCredentials", "apiLoginId"},
      {"authorize", "AuthorizeCredentials", "transactionKey"},
      {"braintree", "BraintreeCredentials", "publicKey"},
      {"braintree", "BraintreeCredentials", "privateKey"},
      {"qualpay", "QualpayCredentials", "apiKey"},
      {"stripe", "StripeCredentials", "apiKey"},
      {"paysafe", "PaySafeCredentials", "apiUsername"},
      {"paysafe", "PaySafeCredentials", "apiPassword"},
      {"paysafe", "PaySafeCredentials", "singleUseTokenPassword"},
      {"paysafe", "PaySafeCredentials", "applePay.appleMerchantCertificate"},
      {"paysafe", "PaySafeCredentials", "applePay.appleMerchantPrivateKey"},
      {"worldpay", "WorldpayCredentials", "username"},
      {"worldpay", "WorldpayCredentials", "password"},
      {"worldpay", "WorldpayCredentials", "cardinalApiIdentifier"},
      {"worldpay", "WorldpayCredentials", "cardinalApiKey"},
      {"worldpay", "WorldpayCredentials", "applePay.appleMerchantCertificate"},
      {"worldpay", "WorldpayCredentials", "applePay.appleMerchantPrivateKey"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "apiUsername"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "apiPassword"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "apiSignature"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "cardinalTransactionPw"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "cardinalAPIIdentifier"},
      {"paypal-websitepaymentspro", "PayPalWebsitePaymentsProCredentials", "cardinalAPIKey"},
      {"paypal-expresscheckout", "PayPalExpressCheckoutCredentials", "apiUsername"},
      {"paypal-expresscheckout", "PayPalExpressCheckoutCredentials", "apiPassword"},
      {"paypal-expresscheckout", "PayPalExpressCheckoutCredentials", "apiSignature"},
      {"vindicia", "VindiciaCredentials", "password"},
      {"vindicia", "VindiciaCredentials", "hmacKey"},
      {"vindicia", "VindiciaCredentials", "pgpPrivateKey"},
      {"maxmind", "MaxMindCredentials", "licenceKey"},
      {"cybersource", "CyberSourceCredentials", "transactionKey"},
      {"paysafe-accountupdater", "PaySafeAccountUpdaterCredentials", "storePassword"},
      {"paysafe-accountupdater", "PaySafeAccountUpdaterCredentials", "decPGPPrivate"},
      {"paysafe-accountupdater", "PaySafeAccountUpdaterCredentials", "decPGPPrivatePassphrase"},
      {"paysafe-accountupdater", "PaySafeAccountUpdaterCredentials", "sftpPrivate"},
      {"bottomline", "BottomlineCredentials", "username"},
      {"bottomline", "BottomlineCredentials", "password"},
      {"bottomline", "BottomlineCredentials", "clientID"},
      {"bottomline", "BottomlineCredentials", "clientSUN"},
      {"checkout", "CheckoutCredentials", "publicKey"},
      {"checkout", "CheckoutCredentials", "secretKey"},
      {"Integration.Slack", "Integration.Slack", "accessToken"},
  };
  return fields;
}

std::vector<std::string_view> SecureFieldOwners() {
  std::vector<std::string_view> owners;
  for (const SecureField& field : SecureFields()) {
    // Comparing with the last owner is enough because the table is grouped: the five paysafe rows
    // give one entry.
    if (owners.empty() || owners.back() != field.owner) owners.push_back(field.owner);
  }
  return owners;
}

bool IsKindOwner(std::string_view owner) { return owner == "Integration.Slack"; }

std::string Marker(size_t index, int side) {
  char marker[16];
  // Padding the index to three digits keeps one marker from being found inside another: index 4 on
  // side 1 ends in 0041 and index 41 on side 0 in 0410, where unpadded they would end in 41 and
  // 410. Twelve digits and the terminator fit the buffer for indexes below 1000.
  std::snprintf(marker, sizeof marker, "27182818%03zu%d", index, side);
  return marker;
}

namespace {

// Appended in steps: g++ 12 at -O3 misreads `"\"" + text` as an overlapping copy (-Wrestrict).
std::string Quoted(const std::string& text) {
  std::string out(1, '"');
  out += text;
  out += '"';
  return out;
}

}  // namespace

SecretValue SecretsAsText(int side) {
  return [side](size_t index) { return Quoted(Marker(index, side)); };
}

SecretValue SecretsWithWrongTypeAt(size_t wrong) {
  // The bare digits form a valid JSON number because they do not start with a zero. An index past
  // the table matches no field, and all values stay strings.
  return [wrong](size_t index) { return index == wrong ? Marker(index, 0) : Quoted(Marker(index, 0)); };
}

std::string SecurePayload(std::string_view owner, const SecretValue& value) { return Filled(owner, value); }

std::string SecureDocument(std::string_view owner, std::string_view name, const SecretValue& value) {
  // The name goes into the JSON as it stands, so it must not hold characters that need escaping.
  // The head stops right after the spec key; each branch below adds the spec and closes what is
  // still open.
  const std::string head = R"({"kind":")" + std::string(IsKindOwner(owner) ? owner : "Connector") +
                           R"(","metadata":{"name":")" + std::string(name) +
                           R"("},"specVersion":"v1","selector":{"priority":1},"spec":)";
  if (IsKindOwner(owner)) return head + Filled(owner, value) + "}";
  // The payload is JSON inside a JSON string; base64 has no quotes or backslashes, so it needs no
  // escaping. The ending closes the configuration string, the spec and the document.
  return head + R"({"library":")" + std::string(owner) + R"(","configuration":")" +
         Base64Encode(Filled(owner, value)) + "\"}}";
}

// Looks for the plain digits, so base64 text must be decoded before it is checked. A match does
// not end the search, and each further marker is reported too.
void ExpectNoMarker(std::string_view text, std::string_view where) {
  for (size_t i = 0; i < SecureFields().size(); ++i) {
    for (int side : {0, 1}) {
      const std::string marker = Marker(i, side);
      EXPECT_EQ(text.find(marker), std::string_view::npos)
          << "the marker of " << SecureFields()[i].owner << " " << SecureFields()[i].path << " is in "
          << where;
    }
  }
}

void ExpectNoMarkerInFiles(std::initializer_list<std::filesystem::path> dirs) {
  for (const std::filesystem::path& dir : dirs) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      // The walk also yields the folders themselves, which have no content to read.
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      ExpectNoMarker(content.str(), entry.path().string());
    }
  }
}

}  // namespace loom::test
