#pragma once

// The gRPC library is started, and the compiled schema registered, only here,
// by the first command that opens a connection: offline commands never pay
// for either.

#include <memory>
#include <string>

#include "client/tls_tunnel.h"
#include "util/expected.h"

namespace grpc {
class Channel;
}

namespace loom {

/// Opens a plaintext (no TLS) channel to `target`, "host:port", with the
/// library's defaults but for keepalive: while a call waits, an unanswered
/// ping closes the connection, so that a dead one fails the call with
/// Unavailable. Returns at once: the connection is made by the first call,
/// and an unreachable host surfaces as that call's error.
std::shared_ptr<grpc::Channel> OpenPlaintextChannel(const std::string& target);

/// A channel and, when it speaks TLS, the tunnel it speaks through, which
/// must stay open as long as the channel is used.
struct ApiChannel {
  std::shared_ptr<grpc::Channel> channel;
  std::shared_ptr<TlsTunnel> tunnel;
};

/// Opens a channel to `peer` over TLS, as OpenPlaintextChannel does
/// otherwise: the server's certificate must chain to one of
/// `peer.trusted_pem` (when empty, the system's CA certificates) and name
/// `peer.host`. The connection is made at once, in the background; a failed
/// one surfaces as the first call's error. Fails when TLS cannot be set up.
Expected<ApiChannel> OpenTlsChannel(const TlsPeer& peer);

/// Stops the gRPC and protobuf libraries from writing their own log lines to
/// standard error; standard error carries only loom's lines. Safe to call
/// more than once.
void SilenceGrpcLogging();

}  // namespace loom
