#pragma once

#include <string>
#include <string_view>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "sandbox" library, the platform's simulated processor.
struct SandboxCredentials : CredentialsOf<SandboxCredentials> {
  std::string Mode;
  std::string TransactionIDPrefix;

  static constexpr std::string_view kRecordName = "SandboxCredentials";
  static constexpr std::string_view kLibrary = "sandbox";
  /// The record's field table, in written order.
  static const auto& Fields() {
    static const auto fields = MakeFields(
        LOOM_FIELD(
            SandboxCredentials, Mode, "mode", "oneof=dynamic offline delayed random-timeout chaos",
            "How the sandbox answers: dynamically, offline, late, with random time-outs or chaotically"),
        LOOM_FIELD(SandboxCredentials, TransactionIDPrefix, "transactionIDPrefix", "-",
                   "Text put before the transaction IDs the sandbox makes"));
    return fields;
  }

  /// The simulated processor runs strong customer authentication for anyone.
  bool SupportsSca() const override { return true; }
};

}  // namespace loom
