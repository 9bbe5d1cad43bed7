/*
 * Describes a Qualpay account as three fields, with a table giving each its key and rule, and
 * overrides the base's plan mode and secret queries.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "qualpay" library.
struct QualpayCredentials : CredentialsOf<QualpayCredentials> {
  std::optional<std::string> APIKey;
  // Starts at 0, which the min=1 rule refuses, so an ID that was never filled in does not pass for
  // a real one.
  int64_t MerchantID = 0;
  std::string Environment;

  static constexpr std::string_view kRecordName = "QualpayCredentials";
  static constexpr std::string_view kLibrary = "qualpay";
  /// The record's field table, in written order.
  static const auto& Fields() {
    // A function-local static is built at the first call and kept, so the returned reference stays
    // valid for later callers.
    static const auto fields = MakeFields(
        LOOM_SECURE_FIELD(QualpayCredentials, APIKey, "apiKey", "required,gt=0", "The Qualpay API key"),
        LOOM_FIELD(QualpayCredentials, MerchantID, "merchantID", "min=1", "The Qualpay merchant ID"),
        LOOM_FIELD(QualpayCredentials, Environment, "environment", "oneof=test live",
                   "Which Qualpay environment is used"));
    return fields;
  }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
};

}  // namespace loom
