#pragma once

// The API access details of one invocation: which project, with which token,
// at which endpoint, and how long a call may wait for its answer. Global flags
// win over the settings, which win over the built-in values.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/call_context.h"
#include "util/expected.h"

namespace loom {

class PayLoomClient;

/// How long a call may wait for its answer when neither a flag nor the
/// settings say: configuration calls take milliseconds, and a script in CI
/// must not wait for ever on a platform that takes calls and never answers.
inline constexpr std::chrono::seconds kDefaultRequestTimeout{30};

/// Project ID, access token, API host and request timeout of one invocation.
struct Details {
  std::string ProjectID;
  std::string AccessToken;
  std::string APIHost;
  /// How long each call may wait for its answer; zero waits without limit.
  std::chrono::nanoseconds RequestTimeout = kDefaultRequestTimeout;

  /// Fails, naming the value and never showing the token, when the project ID
  /// or the access token holds a character that cannot be sent to the API.
  Expected<void> Check() const;
  /// The context of a call: both credentials as metadata, also when empty,
  /// and RequestTimeout, counted from the start of each call.
  CallContext GetContext() const;
  /// A service client bound to a new plaintext connection to APIHost, once
  /// Check has passed.
  Expected<std::unique_ptr<PayLoomClient>> Grpc() const;
};

/// The endpoint dialled when neither the settings nor a flag names one.
std::string BuiltInAPIHost();

/// The values of the global flags --project-id, --access-token, --api-host
/// and --request-timeout, as given; empty when a flag is not (and when a
/// brace list leaves it out).
struct DetailsFlags {
  std::string ProjectID{};
  std::string AccessToken{};
  std::string APIHost{};
  std::string RequestTimeout{};
};

/// Reads a request timeout: a duration such as "30s", "1m30s" or "500ms", or
/// "0" for no deadline. Fails on a malformed or negative value, naming it and
/// `source`, where it was given ("--request-timeout").
Expected<std::chrono::nanoseconds> ParseRequestTimeout(std::string_view text, std::string_view source);

/// Builds the details from a settings lookup (key to value, "" when unset)
/// and the global flags; a flag replaces a value only when it is not empty.
/// Fails when the request timeout that wins is not one (ParseRequestTimeout).
Expected<Details> NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                             const DetailsFlags& flags);

}  // namespace loom
