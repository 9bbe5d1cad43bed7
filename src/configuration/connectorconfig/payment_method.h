#pragma once

// The payment-method enumerations of the API's shared types, as the
// configuration model asks about them. Names and numbers are those of the API
// schema, and the enumerations are plain (unscoped) like the generated ones,
// so that callers written against these compile unchanged against the
// generated types.

namespace loom {

/// The kind of a payment method.
enum PaymentMethodType : int {
  PAYMENT_METHOD_TYPE_INVALID = 0,
  PAYMENT_METHOD_TYPE_CARD = 1,
  PAYMENT_METHOD_TYPE_DIGITALWALLET = 2,
  PAYMENT_METHOD_TYPE_DIRECTDEBIT = 3,
  PAYMENT_METHOD_TYPE_CRYPTOCURRENCY = 4,
};

/// Who provides a payment method.
enum PaymentMethodProvider : int {
  PAYMENT_METHOD_PROVIDER_INVALID = 0,
  PAYMENT_METHOD_PROVIDER_FORM = 1,
  PAYMENT_METHOD_PROVIDER_PAYPAL = 2,
  PAYMENT_METHOD_PROVIDER_APPLEPAY = 3,
  PAYMENT_METHOD_PROVIDER_GOOGLEPAY = 4,
  PAYMENT_METHOD_PROVIDER_AMAZONPAY = 5,
};

}  // namespace loom
