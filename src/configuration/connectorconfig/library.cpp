/*
 * Holds one constant table with a row per connector library and answers the library questions from
 * it. Find looks a row up by id, and the credentials factory, display name, type and
 * payment-method answers start from that row, each with its own reply to an unknown id. The id
 * register and the id list are built from the same table, so a new row reaches both without
 * further edits. The library type register is written by hand and does not follow the table.
 */
#include "configuration/connectorconfig/library.h"

#include <array>

#include "configuration/connectorconfig/authorize_credentials.h"
#include "configuration/connectorconfig/bottomline_credentials.h"
#include "configuration/connectorconfig/braintree_credentials.h"
#include "configuration/connectorconfig/checkout_credentials.h"
#include "configuration/connectorconfig/cybersource_credentials.h"
#include "configuration/connectorconfig/kount_credentials.h"
#include "configuration/connectorconfig/library_ids.h"
#include "configuration/connectorconfig/maxmind_credentials.h"
#include "configuration/connectorconfig/payloom_credentials.h"
#include "configuration/connectorconfig/paypal_express_checkout_credentials.h"
#include "configuration/connectorconfig/paypal_website_payments_pro_credentials.h"
#include "configuration/connectorconfig/paysafe_account_updater_credentials.h"
#include "configuration/connectorconfig/paysafe_credentials.h"
#include "configuration/connectorconfig/qualpay_credentials.h"
#include "configuration/connectorconfig/sandbox_credentials.h"
#include "configuration/connectorconfig/stripe_credentials.h"
#include "configuration/connectorconfig/vindicia_credentials.h"
#include "configuration/connectorconfig/worldpay_credentials.h"

namespace loom {
namespace {

// Which payment methods a library can process, whatever its credentials.
enum class MethodSupport {
  kCard,           // cards, from any provider
  kCardOrWallets,  // cards, or Apple Pay and Google Pay wallets
  kPayPalWallet,   // the PayPal wallet only
  kDirectDebit,    // direct debits, from any provider
};

// One table row. The views refer to string literals, so they stay valid for the whole run. The
// array size must equal the number of rows: a larger one would leave rows with an empty id and a
// null `make`.
struct CatalogueEntry {
  std::string_view id;
  std::string_view display_name;
  std::string_view type;
  MethodSupport methods;
  // A plain function pointer, which lets the table be constexpr; each call hands a new record to
  // the caller, who owns it.
  std::unique_ptr<Credentials> (*make)();
};

// Gives the factories of different record types one signature, so that they fit the same table
// column.
template <class R>
std::unique_ptr<Credentials> Make() {
  return std::make_unique<R>();
}

// In the order of the connector's library rule.
constexpr std::array<CatalogueEntry, 17> kCatalogue = {{
    {"sandbox", "PayLoom Sandbox", "payment", MethodSupport::kCard, &Make<SandboxCredentials>},
    {"authorize", "Authorize", "payment", MethodSupport::kCard, &Make<AuthorizeCredentials>},
    {"braintree", "Braintree", "payment", MethodSupport::kCard, &Make<BraintreeCredentials>},
    {"qualpay", "QualPay", "payment", MethodSupport::kCard, &Make<QualpayCredentials>},
    {"stripe", "Stripe", "payment", MethodSupport::kCard, &Make<StripeCredentials>},
    {"paysafe", "PaySafe", "payment", MethodSupport::kCardOrWallets, &Make<PaySafeCredentials>},
    {"worldpay", "Worldpay", "payment", MethodSupport::kCardOrWallets, &Make<WorldpayCredentials>},
    {"paypal-websitepaymentspro", "PayPal Website Payments Pro", "payment", MethodSupport::kCard,
     &Make<PayPalWebsitePaymentsProCredentials>},
    {"paypal-expresscheckout", "PayPal Express Checkout", "payment", MethodSupport::kPayPalWallet,
     &Make<PayPalExpressCheckoutCredentials>},
    {"vindicia", "Vindicia", "recoveryAgent", MethodSupport::kCard, &Make<VindiciaCredentials>},
    {"payloom", "PayLoom", "fraud", MethodSupport::kCard, &Make<PayLoomCredentials>},
    {"maxmind", "MaxMind", "fraud", MethodSupport::kCard, &Make<MaxMindCredentials>},
    {"cybersource", "CyberSource", "fraud", MethodSupport::kCard, &Make<CyberSourceCredentials>},
    {"paysafe-accountupdater", "PaySafe Account Updater", "methodUpdater", MethodSupport::kCard,
     &Make<PaySafeAccountUpdaterCredentials>},
    {"bottomline", "Bottomline", "payment", MethodSupport::kDirectDebit, &Make<BottomlineCredentials>},
    {"checkout", "Checkout.com", "payment", MethodSupport::kCard, &Make<CheckoutCredentials>},
    {"kount", "Kount", "fraud", MethodSupport::kCard, &Make<KountCredentials>},
}};

// Scans in table order and compares exactly: "stripe" finds its row, "Stripe" gives null. The
// result points into the constant table and must not be freed.
const CatalogueEntry* Find(std::string_view library) {
  for (const auto& entry : kCatalogue) {
    if (entry.id == library) return &entry;
  }
  return nullptr;
}

}  // namespace

const IdRegister& LibraryRegister() {
  // The lambda runs once, on the first call; the language makes that initialisation thread-safe.
  static const IdRegister ids = [] {
    IdRegister out;
    // The map makes its own string key from the id. A repeated id would be dropped silently here,
    // yet would appear twice in LibraryIdList.
    for (const auto& entry : kCatalogue) out.emplace(entry.id, true);
    return out;
  }();
  return ids;
}

const std::string& LibraryIdList() {
  static const std::string ids = [] {
    std::string out;
    for (const auto& entry : kCatalogue) {
      // The space goes before each id but the first, so the text begins "sandbox authorize
      // braintree" and has none at either end. An id must not contain a space, or it would read as
      // two.
      if (!out.empty()) out += ' ';
      out += entry.id;
    }
    return out;
  }();
  return ids;
}

const IdRegister& LibraryTypeRegister() {
  // "methodUpdater" is deliberately not registered.
  static const IdRegister types = {{"payment", true}, {"fraud", true}, {"recoveryAgent", true}};
  return types;
}

Expected<std::unique_ptr<Credentials>> GetCredential(std::string_view library) {
  const CatalogueEntry* entry = Find(library);
  // An unknown id is an error here, while the name and type lookups below fall back to a value.
  if (entry == nullptr) return Unexpected("invalid library specified");
  return entry->make();
}

std::string GetDisplayName(std::string_view library) {
  const CatalogueEntry* entry = Find(library);
  return std::string(entry ? entry->display_name : library);
}

LibraryType GetLibraryType(std::string_view library) {
  const CatalogueEntry* entry = Find(library);
  return LibraryType(entry ? entry->type : std::string_view());
}

bool SupportsMethod(std::string_view library, PaymentMethodType type, PaymentMethodProvider provider) {
  const CatalogueEntry* entry = Find(library);
  if (entry == nullptr) return false;
  // The provider matters only for wallets. For "paysafe", a Google Pay wallet passes and a PayPal
  // wallet fails, while a card passes whatever its provider.
  switch (entry->methods) {
    case MethodSupport::kCard:
      return type == PAYMENT_METHOD_TYPE_CARD;
    case MethodSupport::kCardOrWallets:
      return type == PAYMENT_METHOD_TYPE_CARD ||
             (type == PAYMENT_METHOD_TYPE_DIGITALWALLET && (provider == PAYMENT_METHOD_PROVIDER_APPLEPAY ||
                                                            provider == PAYMENT_METHOD_PROVIDER_GOOGLEPAY));
    case MethodSupport::kPayPalWallet:
      return type == PAYMENT_METHOD_TYPE_DIGITALWALLET && provider == PAYMENT_METHOD_PROVIDER_PAYPAL;
    case MethodSupport::kDirectDebit:
      return type == PAYMENT_METHOD_TYPE_DIRECTDEBIT;
  }
  // Reached only if `methods` holds none of the listed values; a new MethodSupport value needs its
  // own case, or it supports nothing.
  return false;
}

bool ConnectorLibraryValidator(std::string_view text) { return LibraryRegister().contains(text); }

}  // namespace loom
