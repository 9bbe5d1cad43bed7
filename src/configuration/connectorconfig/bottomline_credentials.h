/*
 * Describes the Bottomline credentials as plain members plus a field table that ties each one to
 * its JSON key, rule and description. CredentialsOf takes the record as its template argument and
 * the overrides add what differs by library, so a new member also needs a table entry, and a
 * secret one a place in GetSecureFields.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "bottomline" library, which takes direct debits.
struct BottomlineCredentials : CredentialsOf<BottomlineCredentials> {
  std::optional<std::string> Username;
  std::optional<std::string> Password;
  std::optional<std::string> ClientID;
  // Kept as text although its rule asks for digits, so leading zeros survive.
  std::optional<std::string> ClientSUN;
  // Optional like the four secrets above, but entered as an ordinary field and absent from
  // GetSecureFields.
  std::optional<std::string> PaymentPlanID;
  std::string Environment;

  static constexpr std::string_view kRecordName = "BottomlineCredentials";
  static constexpr std::string_view kLibrary = "bottomline";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = BottomlineCredentials;
    // Built once, on the first call, and shared by all records.
    static const auto fields =
        MakeFields(LOOM_SECURE_FIELD(R, Username, "username", "required,gt=0", "The Bottomline user name"),
                   LOOM_SECURE_FIELD(R, Password, "password", "required,gt=0", "The Bottomline password"),
                   LOOM_SECURE_FIELD(R, ClientID, "clientID", "required,gt=0", "The Bottomline client ID"),
                   LOOM_SECURE_FIELD(R, ClientSUN, "clientSUN", "required,gt=0,numeric",
                                     "The service user number of the direct debit originator, in digits"),
                   LOOM_FIELD(R, PaymentPlanID, "paymentPlanID", "required,gt=0",
                              "The Bottomline payment plan that direct debits are collected under"),
                   LOOM_FIELD(R, Environment, "environment", "oneof=uat sandbox production",
                              "Which Bottomline environment is used"));
    return fields;
  }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
};

}  // namespace loom
