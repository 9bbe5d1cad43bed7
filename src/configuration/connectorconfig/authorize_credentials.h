#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "authorize" library.
struct AuthorizeCredentials : CredentialsOf<AuthorizeCredentials> {
  std::optional<std::string> APILoginID;
  std::optional<std::string> TransactionKey;
  std::string Environment;

  static constexpr std::string_view kRecordName = "AuthorizeCredentials";
  static constexpr std::string_view kLibrary = "authorize";
  /// The record's field table, in written order.
  static const auto& Fields() {
    static const auto fields =
        MakeFields(LOOM_SECURE_FIELD(AuthorizeCredentials, APILoginID, "apiLoginId", "required,gt=0",
                                     "The Authorize.net API login ID"),
                   LOOM_SECURE_FIELD(AuthorizeCredentials, TransactionKey, "transactionKey", "required,gt=0",
                                     "The Authorize.net transaction key"),
                   LOOM_FIELD(AuthorizeCredentials, Environment, "environment", "oneof=sandbox production",
                              "Which Authorize.net environment is used"));
    return fields;
  }

  /// The API login id, or the empty text when absent.
  std::string GetAPILoginID() const { return APILoginID.value_or(""); }
  /// The transaction key, or the empty text when absent.
  std::string GetTransactionKey() const { return TransactionKey.value_or(""); }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  bool SupportsSca() const override;
};

}  // namespace loom
