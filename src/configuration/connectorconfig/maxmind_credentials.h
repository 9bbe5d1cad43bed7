/*
 * Describes the settings of one fraud library as a static field table, which the CredentialsOf
 * base uses to read, write and validate the record as JSON. The licence key is the one secret, so
 * only the secure-field answer is overridden.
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

/// Credentials of the "maxmind" fraud library.
struct MaxMindCredentials : CredentialsOf<MaxMindCredentials> {
  std::string AccountID;
  std::optional<std::string> LicenceKey;
  /// The minFraud service level: 0, 1 or 2.
  int64_t ServiceType = 0;

  static constexpr std::string_view kRecordName = "MaxMindCredentials";
  static constexpr std::string_view kLibrary = "maxmind";
  /// The record's field table, in written order.
  static const auto& Fields() {
    // ServiceType starts at 0, which already lies within its range of 0 to 2.
    static const auto fields = MakeFields(
        LOOM_FIELD(MaxMindCredentials, AccountID, "accountID", "required", "The MaxMind account ID"),
        LOOM_SECURE_FIELD(MaxMindCredentials, LicenceKey, "licenceKey", "required,gt=0",
                          "The MaxMind licence key"),
        LOOM_FIELD(MaxMindCredentials, ServiceType, "serviceType", "min=0,max=2",
                   "Which MaxMind service checks charges, from 0 to 2"));
    return fields;
  }

  // Points into this record; the single entry is null while the key is absent.
  std::vector<std::string*> GetSecureFields() override { return {SecureRef(LicenceKey)}; }
};

}  // namespace loom
