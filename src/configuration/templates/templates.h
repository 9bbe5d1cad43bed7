#pragma once

// The starter documents loom can generate: one template per connector
// library that has one and one per other kind. Values a user must fill in
// carry the placeholder "change-me"; every other field has a fixed sample.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/object/specification.h"
#include "configuration/selector/selector.h"
#include "util/expected.h"

namespace loom {

/// The identifier of a template, such as "pol_cascade".
using Template = std::string;

/// The text of every value a user must fill in.
inline constexpr std::string_view kPlaceholder = "change-me";

/// One template: its identifier, its one-line description and the builder of its body.
struct TemplateRow {
  std::string_view Template;
  std::string_view Description;
  std::unique_ptr<Specification> (*Build)();
};

/// The 26 templates, connectors first, as the catalogue lists them.
const std::vector<TemplateRow>& TemplateRows();

/// Template identifier -> description; built once, read-only afterwards.
const std::map<Template, std::string, std::less<>>& Templates();

/// The body of template `name`, or "invalid config to generate".
Expected<std::unique_ptr<Specification>> buildSpec(std::string_view name);

/// The selector every template carries: priority 50 and charges in GBP.
Selector buildSelector();

/// The bodies of the connector templates, by template identifier.
namespace templates {
std::unique_ptr<Specification> Authorize();
std::unique_ptr<Specification> Braintree();
std::unique_ptr<Specification> PayLoom();
std::unique_ptr<Specification> CyberSource();
std::unique_ptr<Specification> MaxMind();
std::unique_ptr<Specification> PayPalExpressCheckout();
std::unique_ptr<Specification> PayPalWebsitePaymentsPro();
std::unique_ptr<Specification> PaySafe();
std::unique_ptr<Specification> Qualpay();
std::unique_ptr<Specification> Sandbox();
std::unique_ptr<Specification> Stripe();
std::unique_ptr<Specification> Vindicia();
std::unique_ptr<Specification> Worldpay();

/// The bodies of the other kinds' templates.
std::unique_ptr<Specification> ConnectorPool();
std::unique_ptr<Specification> SlackIntegration();
std::unique_ptr<Specification> CascadePolicy();
std::unique_ptr<Specification> ChargeExpiryPolicy();
std::unique_ptr<Specification> FraudPolicy();
std::unique_ptr<Specification> MethodLockPolicy();
std::unique_ptr<Specification> MethodUpgradePolicy();
std::unique_ptr<Specification> MethodVerifyPolicy();
std::unique_ptr<Specification> ScaPolicy();
std::unique_ptr<Specification> Initiator();
std::unique_ptr<Specification> OnDemand();
std::unique_ptr<Specification> Refund();
std::unique_ptr<Specification> Sequential();
}  // namespace templates

}  // namespace loom
