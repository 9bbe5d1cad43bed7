/*
 * Describes a Vindicia account: its login, three secrets, the connectors for recovered charges and
 * the environment. The field table ties each member to a document key and a rule, and the base can
 * reach it because the struct names itself as template argument. Whether the account is a recovery
 * agent is a constant, while the plan mode answer depends on Environment.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/connector_attempt.h"
#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"
#include "record/value_types.h"

namespace loom {

/// Credentials of the "vindicia" library, a recovery agent.
struct VindiciaCredentials : CredentialsOf<VindiciaCredentials> {
  // Has a plain row in the table, not a secure one, and GetSecureFields leaves it out accordingly.
  std::string Login;
  std::optional<std::string> Password;
  std::optional<std::string> HMACKey;
  std::optional<std::string> PGPPrivateKey;
  // A plain bool starting at false cannot tell a missing value from an explicit false.
  bool DirectRefund = false;
  List<ConnectorAttempt> ConnectorPool;
  std::string Environment;

  static constexpr std::string_view kRecordName = "VindiciaCredentials";
  static constexpr std::string_view kLibrary = "vindicia";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = VindiciaCredentials;
    // The alias R only shortens the rows. Their order is the written order, so moving a row moves
    // its key in the output.
    static const auto fields = MakeFields(
        LOOM_FIELD(R, Login, "login", "required", "The Vindicia login"),
        LOOM_SECURE_FIELD(R, Password, "password", "required,gt=0", "The Vindicia password"),
        LOOM_SECURE_FIELD(R, HMACKey, "hmacKey", "required,gt=0", "The key that signs messages to Vindicia"),
        LOOM_SECURE_FIELD(R, PGPPrivateKey, "pgpPrivateKey", "required,gt=0",
                          "The PGP private key that decrypts Vindicia's files"),
        LOOM_FIELD(R, DirectRefund, "directRefund", "-", "Whether Vindicia refunds directly"),
        LOOM_FIELD(R, ConnectorPool, "connectorPool", "required",
                   "The ID of the ConnectorPool that recovered charges are retried through"),
        LOOM_FIELD(R, Environment, "environment", "oneof=development stage production",
                   "Which Vindicia environment is used"));
    return fields;
  }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  /// Vindicia retries failed charges on the merchant's behalf.
  bool IsRecoveryAgent() const override { return true; }
};

}  // namespace loom
