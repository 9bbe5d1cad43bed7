#pragma once

// HTTPS GET for self-update. libcurl is loaded when the first request is made,
// so that the commands that never go online do not pay for loading it.

#include <chrono>
#include <cstddef>
#include <string>

#include "util/expected.h"

namespace loom {

/// How requests are made, and when one is given up: a server that never
/// answers, answers too slowly or sends without end cannot hold the command.
struct HttpsOptions {
  std::string ca_bundle;  ///< file of trusted CA certificates; empty trusts the system store
  /// How long making the connection, the TLS handshake included, may take.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  /// A transfer that moves fewer than `low_speed_bytes` a second for
  /// `low_speed_time` is given up, also while waiting for the answer.
  long low_speed_bytes = 1024;
  std::chrono::seconds low_speed_time{30};
  /// How long the whole request may take, redirects included.
  std::chrono::milliseconds total_timeout{std::chrono::minutes(10)};
  /// The largest body kept in memory; a release is a few tens of MiB.
  size_t max_body_bytes = size_t{128} << 20;
};

/// A complete answer of the server.
struct HttpsResponse {
  long status = 0;   ///< HTTP status code
  std::string body;  ///< the whole response body
};

/// Fetches `url`, which must be an https URL; redirects are followed, to https
/// URLs only. The error's text is the cause alone, without the URL; a limit
/// of `options` that ends the request is named with its value.
Expected<HttpsResponse> HttpsGet(const std::string& url, const HttpsOptions& options = {});

}  // namespace loom
