/*
 * Describes the settings of one fraud library as a static field table, which the CredentialsOf
 * base uses to read, write and validate the record as JSON. The base also answers the library
 * questions from kLibrary, so the secure-field list is the one answer overridden here.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "cybersource" fraud library.
struct CyberSourceCredentials : CredentialsOf<CyberSourceCredentials> {
  std::string MerchantID;
  std::optional<std::string> TransactionKey;
  std::string Environment;

  static constexpr std::string_view kRecordName = "CyberSourceCredentials";
  static constexpr std::string_view kLibrary = "cybersource";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = CyberSourceCredentials;
    static const auto fields =
        MakeFields(LOOM_FIELD(R, MerchantID, "merchantID", "required", "The CyberSource merchant ID"),
                   LOOM_SECURE_FIELD(R, TransactionKey, "transactionKey", "required,gt=0",
                                     "The CyberSource transaction key"),
                   LOOM_FIELD(R, Environment, "environment", "oneof=test live",
                              "Which CyberSource environment is used"));
    return fields;
  }

  // The pointer aims into this record, so it must not outlive it. An absent key still yields one
  // entry, which is null.
  std::vector<std::string*> GetSecureFields() override { return {SecureRef(TransactionKey)}; }
};

}  // namespace loom
