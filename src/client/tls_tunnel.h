#pragma once

// TLS to the API without a TLS-capable gRPC in loom. The gRPC library that
// loom carries speaks plaintext only, because the TLS stack (and every
// library it draws in) would be loaded and relocated at every start of every
// command, offline ones included. For an https:// API host, gRPC instead
// speaks plaintext HTTP/2 into one end of a socket pair, and a tunnel thread
// carries those bytes over a TLS connection that it makes with the system's
// OpenSSL, loaded only then, so that its security updates apply to loom too.

#include <memory>
#include <optional>
#include <string>

#include "util/expected.h"
#include "util/fd.h"

namespace loom {

/// Where a TLS connection goes and what it trusts.
struct TlsPeer {
  /// A host name or an IP address (an IPv6 address without brackets); the
  /// server's certificate must name it.
  std::string host;
  /// The port, as digits.
  std::string port;
  /// PEM certificates to trust; when empty, the system's CA certificates.
  std::string trusted_pem;
  /// How the source of `trusted_pem` is named in messages ("CA file x.pem").
  std::string trusted_name;
};

/// "HOST:PORT" of `peer`, an IPv6 address in brackets: how messages and
/// requests name it.
std::string HostAndPort(const TlsPeer& peer);

/// A TLS connection to a peer and the thread that carries bytes between it
/// and a local socket. The connection is made on the thread, so that opening
/// never waits: a failure closes the local socket, which fails the call that
/// was using it, and leaves its reason in Failure().
class TlsTunnel {
 public:
  /// Loads the TLS library, reads the trusted certificates and starts
  /// connecting to `peer`. Returns the tunnel and, in `local`, the socket to
  /// speak through: a connected, non-blocking stream socket whose bytes the
  /// tunnel carries both ways. Fails, before any connection, when the library
  /// cannot be loaded or `peer.trusted_pem` holds no usable certificate.
  static Expected<std::shared_ptr<TlsTunnel>> Open(const TlsPeer& peer, Fd& local);

  /// Stops the thread, closing both connections.
  ~TlsTunnel();

  TlsTunnel(const TlsTunnel&) = delete;
  TlsTunnel& operator=(const TlsTunnel&) = delete;

  /// Why the tunnel closed early ("TLS handshake with HOST:PORT failed:
  /// certificate verify failed: ..."), once it has; nothing while it is open
  /// or after an orderly close. Safe to call from any thread.
  std::optional<std::string> Failure() const;

  struct State;

 private:
  explicit TlsTunnel(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace loom
