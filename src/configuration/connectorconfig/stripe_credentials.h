/*
 * Describes a Stripe account by a single secret, its API key, and leaves the plan mode, payment
 * method and authentication queries to the base class.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "stripe" library.
struct StripeCredentials : CredentialsOf<StripeCredentials> {
  std::optional<std::string> APIKey;

  static constexpr std::string_view kRecordName = "StripeCredentials";
  static constexpr std::string_view kLibrary = "stripe";
  /// The record's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(StripeCredentials, APIKey, "apiKey", "required,gt=0", "The Stripe secret API key"));
    return fields;
  }

  // The key is marked secure in the table and listed again here, so adding another secret means
  // changing both places.
  std::vector<std::string*> GetSecureFields() override { return {SecureRef(APIKey)}; }
};

}  // namespace loom
