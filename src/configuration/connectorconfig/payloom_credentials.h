#pragma once

#include <string_view>

#include "configuration/connectorconfig/credentials_of.h"
#include "record/field.h"

namespace loom {

/// Credentials of the platform's own fraud checks, which need none: the JSON
/// form is the empty object.
struct PayLoomCredentials : CredentialsOf<PayLoomCredentials> {
  static constexpr std::string_view kRecordName = "PayLoomCredentials";
  static constexpr std::string_view kLibrary = "payloom";
  /// The record's (empty) field table.
  static const auto& Fields() {
    static const auto fields = MakeFields();
    return fields;
  }
};

}  // namespace loom
