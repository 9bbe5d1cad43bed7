/*
 * Checks the catalogue of connector libraries against a table written out by hand. kRows holds the
 * expected answers, and one test walks it through the register, the validator, the name and type
 * lookups and the credential records. The other tests cover the edges: ids that name no library,
 * the register of types, fresh records on each call, and which payment methods a library takes.
 * Lookups go by library id, so a library added to the catalogue also needs a row here.
 */
#include "configuration/connectorconfig/library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

// The expected answers for one library. The id is the key handed to each lookup, record_name is
// what the credential record calls itself, and type serves twice: as the library's type and as the
// single entry of the record's supported types.
struct CatalogueRow {
  std::string id;
  std::string display_name;
  std::string record_name;
  std::string type;
};

// Names are spelled out because one cannot be derived from another: "qualpay" is displayed as
// "QualPay", yet its record is "QualpayCredentials".
const std::vector<CatalogueRow> kRows = {
    {"sandbox", "PayLoom Sandbox", "SandboxCredentials", "payment"},
    {"authorize", "Authorize", "AuthorizeCredentials", "payment"},
    {"braintree", "Braintree", "BraintreeCredentials", "payment"},
    {"qualpay", "QualPay", "QualpayCredentials", "payment"},
    {"stripe", "Stripe", "StripeCredentials", "payment"},
    {"paysafe", "PaySafe", "PaySafeCredentials", "payment"},
    {"worldpay", "Worldpay", "WorldpayCredentials", "payment"},
    {"paypal-websitepaymentspro", "PayPal Website Payments Pro", "PayPalWebsitePaymentsProCredentials",
     "payment"},
    {"paypal-expresscheckout", "PayPal Express Checkout", "PayPalExpressCheckoutCredentials", "payment"},
    {"vindicia", "Vindicia", "VindiciaCredentials", "recoveryAgent"},
    {"payloom", "PayLoom", "PayLoomCredentials", "fraud"},
    {"maxmind", "MaxMind", "MaxMindCredentials", "fraud"},
    {"cybersource", "CyberSource", "CyberSourceCredentials", "fraud"},
    {"paysafe-accountupdater", "PaySafe Account Updater", "PaySafeAccountUpdaterCredentials",
     "methodUpdater"},
    {"bottomline", "Bottomline", "BottomlineCredentials", "payment"},
    {"checkout", "Checkout.com", "CheckoutCredentials", "payment"},
    {"kount", "Kount", "KountCredentials", "fraud"},
};

TEST(Library, EveryCatalogueRowGivesItsRecordAndAnswers) {
  // The size check catches a library registered without a row here; the loop below catches a row
  // whose library is not registered.
  EXPECT_EQ(LibraryRegister().size(), kRows.size());
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(LibraryRegister().at(row.id));
    EXPECT_TRUE(ConnectorLibraryValidator(row.id));
    EXPECT_EQ(GetDisplayName(row.id), row.display_name);
    EXPECT_EQ(GetLibraryType(row.id), row.type);
    auto record = GetCredential(row.id);
    // An ASSERT, since the checks below dereference the record. A failure ends the whole test, so
    // later rows then go unchecked.
    ASSERT_TRUE(record) << record.error().message;
    EXPECT_EQ((*record)->GetLibrary(), row.id);
    EXPECT_EQ((*record)->GetRecordName(), row.record_name);
    EXPECT_EQ((*record)->GetSupportedTypes(), std::vector<LibraryType>{row.type});
    // "vindicia" is the one row of type "recoveryAgent", so comparing the id is the same as
    // comparing the type.
    EXPECT_EQ((*record)->IsRecoveryAgent(), row.id == "vindicia");
    // The record is validated just as GetCredential made it, with no field set by the test.
    EXPECT_TRUE((*record)->Validate());
  }
}

TEST(Library, UnknownIdsAreRefusedOrPassedThrough) {
  // Near misses of real ids: wrong case, nothing, a prefix shared by two PayPal ids, and a
  // trailing blank. Matching must therefore be exact, without folding case or trimming.
  for (std::string id : {"Stripe", "", "paypal", "stripe "}) {
    SCOPED_TRACE(id);
    auto record = GetCredential(id);
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().message, "invalid library specified");
    // The display name echoes an unknown id while the type comes back empty, so a display name
    // alone does not show that the library exists.
    EXPECT_EQ(GetDisplayName(id), id);
    EXPECT_EQ(GetLibraryType(id), "");
    EXPECT_FALSE(ConnectorLibraryValidator(id));
    EXPECT_FALSE(LibraryRegister().contains(id));
    EXPECT_FALSE(SupportsMethod(id, PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_FORM));
  }
}

TEST(Library, TypeRegisterLeavesOutTheMethodUpdater) {
  EXPECT_EQ(LibraryTypeRegister(), (IdRegister{{"fraud", true}, {"payment", true}, {"recoveryAgent", true}}));
  EXPECT_FALSE(LibraryTypeRegister().contains("methodUpdater"));
  EXPECT_EQ(GetLibraryType("paysafe-accountupdater"), "methodUpdater");
}

TEST(Library, RecordsAreNewEachTime) {
  auto first = GetCredential("stripe");
  auto second = GetCredential("stripe");
  ASSERT_TRUE(first && second);
  // Both records are still owned here, so different addresses prove two separate objects and not
  // memory used again.
  EXPECT_NE(first->get(), second->get());
}

TEST(Library, LibraryLevelMethodSupport) {
  struct Case {
    std::string library;
    PaymentMethodType type;
    PaymentMethodProvider provider;
    bool expected;
  };
  // For a card the provider does not matter in these rows: "stripe" takes it even with the INVALID
  // provider. For a digital wallet the provider decides: "worldpay" takes Google Pay but not
  // PayPal. "paypal-expresscheckout" refuses cards, and an unknown library supports nothing.
  const Case cases[] = {
      {"stripe", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_FORM, true},
      {"stripe", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_INVALID, true},
      {"kount", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_AMAZONPAY, true},
      {"stripe", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_APPLEPAY, false},
      {"stripe", PAYMENT_METHOD_TYPE_DIRECTDEBIT, PAYMENT_METHOD_PROVIDER_FORM, false},
      {"sandbox", PAYMENT_METHOD_TYPE_CRYPTOCURRENCY, PAYMENT_METHOD_PROVIDER_FORM, false},
      {"paysafe", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_PAYPAL, true},
      {"paysafe", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_APPLEPAY, true},
      {"worldpay", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_GOOGLEPAY, true},
      {"worldpay", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_PAYPAL, false},
      {"worldpay", PAYMENT_METHOD_TYPE_DIRECTDEBIT, PAYMENT_METHOD_PROVIDER_APPLEPAY, false},
      {"paypal-expresscheckout", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_PAYPAL, false},
      {"paypal-expresscheckout", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_PAYPAL, true},
      {"paypal-expresscheckout", PAYMENT_METHOD_TYPE_DIGITALWALLET, PAYMENT_METHOD_PROVIDER_APPLEPAY, false},
      {"bottomline", PAYMENT_METHOD_TYPE_DIRECTDEBIT, PAYMENT_METHOD_PROVIDER_INVALID, true},
      {"bottomline", PAYMENT_METHOD_TYPE_DIRECTDEBIT, PAYMENT_METHOD_PROVIDER_AMAZONPAY, true},
      {"bottomline", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_FORM, false},
      {"nonsense", PAYMENT_METHOD_TYPE_CARD, PAYMENT_METHOD_PROVIDER_FORM, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library + " " + std::to_string(c.type) + "/" + std::to_string(c.provider));
    EXPECT_EQ(SupportsMethod(c.library, c.type, c.provider), c.expected);
  }
}

}  // namespace
}  // namespace loom
