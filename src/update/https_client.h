#pragma once

// HTTPS GET for self-update. libcurl is loaded when the first request is made,
// so that the commands that never go online do not pay for loading it.

#include <string>

#include "util/expected.h"

namespace loom {

/// How requests are made.
struct HttpsOptions {
  std::string ca_bundle;  ///< file of trusted CA certificates; empty trusts the system store
};

/// A complete answer of the server.
struct HttpsResponse {
  long status = 0;   ///< HTTP status code
  std::string body;  ///< the whole response body
};

/// Fetches `url`, which must be an https URL; redirects are followed, to https
/// URLs only. The error's text is the cause alone, without the URL.
Expected<HttpsResponse> HttpsGet(const std::string& url, const HttpsOptions& options = {});

}  // namespace loom
