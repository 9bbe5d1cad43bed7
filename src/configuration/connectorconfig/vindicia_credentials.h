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
  std::string Login;
  std::optional<std::string> Password;
  std::optional<std::string> HMACKey;
  std::optional<std::string> PGPPrivateKey;
  bool DirectRefund = false;
  List<ConnectorAttempt> ConnectorPool;
  std::string Environment;

  static constexpr std::string_view kRecordName = "VindiciaCredentials";
  static constexpr std::string_view kLibrary = "vindicia";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = VindiciaCredentials;
    static const auto fields =
        MakeFields(LOOM_FIELD(R, Login, "login", "required"),
                   LOOM_SECURE_FIELD(R, Password, "password", "required,gt=0"),
                   LOOM_SECURE_FIELD(R, HMACKey, "hmacKey", "required,gt=0"),
                   LOOM_SECURE_FIELD(R, PGPPrivateKey, "pgpPrivateKey", "required,gt=0"),
                   LOOM_FIELD(R, DirectRefund, "directRefund", "-"),
                   LOOM_FIELD(R, ConnectorPool, "connectorPool", "required"),
                   LOOM_FIELD(R, Environment, "environment", "oneof=development stage production"));
    return fields;
  }

  bool CanPlanModeUse(loom::Mode mode) const override;
  std::vector<std::string*> GetSecureFields() override;
  /// Vindicia retries failed charges on the merchant's behalf.
  bool IsRecoveryAgent() const override { return true; }
};

}  // namespace loom
