#pragma once

// The body of a "PolicyMethodVerify" document: whether and how payment
// methods are verified with a small charge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "configuration/object/specification.h"
#include "record/field.h"

namespace loom {

/// The payment method verification policy.
struct MethodVerifyPolicy : SpecificationOf<MethodVerifyPolicy> {
  std::optional<bool> VerifyMethodOnTokenization;
  int64_t Amount = 0;
  std::string AmountCurrency;
  std::string ConnectorID;

  static constexpr std::string_view kRecordName = "MethodVerifyPolicy";
  /// The policy's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(MethodVerifyPolicy, VerifyMethodOnTokenization, "verifyMethodOnTokenization", "required",
                   "Whether a payment method is verified when it is first stored"),
        LOOM_FIELD(MethodVerifyPolicy, Amount, "amount", "min=1",
                   "The amount of the verification charge, in the currency's minor unit"),
        LOOM_FIELD(MethodVerifyPolicy, AmountCurrency, "amountCurrency",
                   "oneof=ARS AUD AZN BHD BYR BOB BAM BRL BGN CAD CLP CNY COP CRC HRK CZK DKK DOP XCD EGP "
                   "ETB EUR FJD GEL GTQ HTG HNL HKD HUF ISK INR IDR IRR JMD JPY JOD KZT KES KRW KWD LVL LBP "
                   "LYD LTL MWK MYR MUR MXN MDL MAD ILS NZD NGN NOK OMR PKR PAB PYG PEN PHP PLN GBP QAR RON "
                   "RUB SAR RSD SGD ZAR LKR SEK CHF SYP TWD THB TTD TND TRY UAH AED UYU USD VEF VND",
                   "The currency of the verification charge, as an ISO 4217 code"),
        LOOM_FIELD(MethodVerifyPolicy, ConnectorID, "connectorID", "required,lowercase",
                   "The ID of the Connector that runs verification charges"));
    return fields;
  }

  /// Always "PolicyMethodVerify".
  Kind GetKind() const override { return "PolicyMethodVerify"; }
  /// Always "v1".
  std::string GetVersion() const override { return "v1"; }

  /// Whether methods are verified when tokenised; false when unset.
  bool GetVerifyMethodOnTokenization() const { return VerifyMethodOnTokenization.value_or(false); }
};

}  // namespace loom
