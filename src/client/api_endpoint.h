#pragma once

// Where the API is and how to speak to it, read from the API host as the user
// wrote it: "https://HOST:PORT" asks for TLS, "http://HOST:PORT" and a bare
// "HOST:PORT" for plaintext, which is what the platform's endpoint speaks.

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// An API host taken apart: the gRPC target to dial and whether with TLS.
struct ApiEndpoint {
  /// "HOST:PORT", without the scheme; an IPv6 address stays in brackets.
  std::string target;
  /// The host alone: a name or an address, an IPv6 address without brackets.
  std::string host;
  /// The port alone, as digits.
  std::string port;
  /// Whether the connection is made with TLS (https://).
  bool tls = false;
};

/// Reads an API host: an optional "http://" or "https://" (in any case), a
/// host name or address, ":" and a port from 1 to 65535, nothing else. Fails
/// on any other scheme or form, naming the value and `source`, where it was
/// given ("--api-host"); also on an IP address in any form but the plain one
/// ("127.0.0.010", "127.1", "0x7f.0.0.1"), which resolvers read differently,
/// so that the address dialled is the one the certificate is checked for.
Expected<ApiEndpoint> ParseApiHost(std::string_view text, std::string_view source);

}  // namespace loom
