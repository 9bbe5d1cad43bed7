/*
 * Keeps the catalogue of templates in one table that both the listing and the builder lookup read,
 * so a new row reaches both at once. A row holds a pointer to its builder, and no body is built
 * until buildSpec calls it. The selector is made separately because it belongs to the definition
 * around the body, not to the body.
 */
#include "configuration/templates/templates.h"

namespace loom {

const std::vector<TemplateRow>& TemplateRows() {
  static const std::vector<TemplateRow> rows = {
      {"con_authorize", "Connector: Authorize.net", templates::Authorize},
      {"con_brainTree", "Connector: Braintree", templates::Braintree},
      {"con_payLoom", "Connector: PayLoom (fraud)", templates::PayLoom},
      {"con_cyberSource", "Connector: Cybersource (fraud)", templates::CyberSource},
      {"con_maxMind", "Connector: MaxMind (fraud)", templates::MaxMind},
      {"con_payPalExpressCheckout", "Connector: Paypal Express Checkout", templates::PayPalExpressCheckout},
      {"con_payPalWPP", "Connector: Paypal Website Payments Pro", templates::PayPalWebsitePaymentsPro},
      {"con_paysafe", "Connector: Paysafe", templates::PaySafe},
      {"con_qualPay", "Connector: QualPay", templates::Qualpay},
      {"con_sandbox", "Connector: PayLoom Sandbox", templates::Sandbox},
      {"con_stripe", "Connector: Stripe", templates::Stripe},
      {"con_vindicia", "Connector: Vindicia", templates::Vindicia},
      {"con_worldPay", "Connector: Worldpay", templates::Worldpay},
      {"con_pool", "Connector Pool", templates::ConnectorPool},
      {"int_slack", "Integration: Slack", templates::SlackIntegration},
      {"pol_cascade", "Policy: Cascade", templates::CascadePolicy},
      {"pol_chargeExpiry", "Policy: Charge Expiry", templates::ChargeExpiryPolicy},
      {"pol_fraud", "Policy: Fraud", templates::FraudPolicy},
      {"pol_methodLock", "Policy: Method Lock", templates::MethodLockPolicy},
      {"pol_methodUpgrade", "Policy: Method Upgrade", templates::MethodUpgradePolicy},
      {"pol_methodVerify", "Policy: Method Verify", templates::MethodVerifyPolicy},
      {"pol_sca", "Policy: SCA", templates::ScaPolicy},
      {"sch_initiator", "Schedule: Initiator", templates::Initiator},
      {"sch_onDemand", "Schedule: OnDemand", templates::OnDemand},
      {"sch_refund", "Schedule: Refund", templates::Refund},
      {"sch_sequential", "Schedule: Sequential", templates::Sequential},
  };
  return rows;
}

// Sorted by identifier, unlike the rows: con_payLoom is the third row but the fifth key here. A
// repeated identifier would keep its first description, as emplace does not overwrite.
const std::map<Template, std::string, std::less<>>& Templates() {
  // The map is never freed, so references to it stay valid even while other static objects are
  // destroyed at exit.
  static const auto* const table = [] {
    auto* map = new std::map<Template, std::string, std::less<>>();
    for (const TemplateRow& row : TemplateRows()) map->emplace(row.Template, row.Description);
    return map;
  }();
  return *table;
}

Expected<std::unique_ptr<Specification>> buildSpec(std::string_view name) {
  for (const TemplateRow& row : TemplateRows()) {
    // The match is exact and case-sensitive: "con_brainTree" is found, "con_braintree" is not.
    // Each call builds a new body, which the caller owns.
    if (row.Template == name) return row.Build();
  }
  return Unexpected("invalid config to generate");
}

Selector buildSelector() {
  Predicate currency;
  // This key lacks the charge label prefix, so it passes the "predicate-key" rule only while it is
  // registered.
  currency.Key = "charge.amount.currency";
  currency.Operator = "Equal";
  currency.Values = std::vector<std::string>{"GBP"};
  Selector selector;
  selector.Priority = 50;
  selector.Expressions = std::vector<Predicate>{std::move(currency)};
  return selector;
}

}  // namespace loom
