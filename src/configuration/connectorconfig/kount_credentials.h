/*
 * Describes the settings of one fraud library as a static field table, which the CredentialsOf
 * base uses to read, write and validate the record as JSON. Nothing from the base is overridden,
 * so a plan of either kind may use the record, whatever Environment holds.
 */
#pragma once

#include <string>
#include <string_view>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the "kount" fraud library. Every field is plain text and
/// none is reported as secure.
struct KountCredentials : CredentialsOf<KountCredentials> {
  std::string SiteID;
  std::string MerchantID;
  std::string ConfigKey;
  std::string APIKey;
  std::string DataCollectorURL;
  std::string RiskInquiryServiceURL;
  std::string Environment;

  static constexpr std::string_view kRecordName = "KountCredentials";
  static constexpr std::string_view kLibrary = "kount";
  /// The record's field table, in written order.
  static const auto& Fields() {
    using R = KountCredentials;
    // Built on the first call and shared by later ones. The quoted keys name the fields in JSON
    // and are separate from the member names: APIKey is written as "apiKey".
    static const auto fields = MakeFields(
        LOOM_FIELD(R, SiteID, "siteID", "required", "The Kount site ID"),
        LOOM_FIELD(R, MerchantID, "merchantID", "required", "The Kount merchant ID"),
        LOOM_FIELD(R, ConfigKey, "configKey", "required", "The configuration key of the Kount account"),
        LOOM_FIELD(R, APIKey, "apiKey", "required", "The API key of the Kount account"),
        LOOM_FIELD(R, DataCollectorURL, "dataCollectorURL", "required",
                   "The address of Kount's device data collector"),
        LOOM_FIELD(R, RiskInquiryServiceURL, "riskInquiryServiceURL", "required",
                   "The address of Kount's risk inquiry service"),
        LOOM_FIELD(R, Environment, "environment", "oneof=test production",
                   "Which Kount environment is used"));
    return fields;
  }
};

}  // namespace loom
