#pragma once

// The API access details of one invocation: which project, with which token,
// at which endpoint. Global flags win over the settings, which win over the
// built-in endpoint.

#include <functional>
#include <memory>
#include <string>

#include "client/call_context.h"
#include "util/expected.h"

namespace loom {

class PayLoomClient;

/// Project ID, access token and API host of one invocation.
struct Details {
  std::string ProjectID;
  std::string AccessToken;
  std::string APIHost;

  /// Fails, naming the value and never showing the token, when the project ID
  /// or the access token holds a character that cannot be sent to the API.
  Expected<void> Check() const;
  /// The context of a call: both credentials as metadata, also when empty.
  CallContext GetContext() const;
  /// A service client bound to a new plaintext connection to APIHost, once
  /// Check has passed.
  Expected<std::unique_ptr<PayLoomClient>> Grpc() const;
};

/// The endpoint dialled when neither the settings nor a flag names one.
std::string BuiltInAPIHost();

/// The values of the global flags --project-id, --access-token and --api-host.
struct DetailsFlags {
  std::string ProjectID;
  std::string AccessToken;
  std::string APIHost;
};

/// Builds the details from a settings lookup (key to value, "" when unset)
/// and the global flags; a flag replaces a value only when it is not empty.
Details NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                   const DetailsFlags& flags);

}  // namespace loom
