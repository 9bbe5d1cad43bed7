#pragma once

// The gRPC library is started, and the compiled schema registered, only here,
// by the first command that opens a connection: offline commands never pay
// for either.

#include <memory>
#include <string>

namespace grpc {
class Channel;
}

namespace loom {

/// Opens a plaintext (no TLS) channel to `target`, "host:port", with the
/// library's defaults but for keepalive: while a call waits, an unanswered
/// ping closes the connection, so that a dead one fails the call with
/// Unavailable. Returns at once: the connection is made by the first call,
/// and an unreachable host surfaces as that call's error. The library
/// reconnects after a connection closes (a server's GOAWAY included) and
/// honours grpc_proxy, https_proxy and no_proxy.
std::shared_ptr<grpc::Channel> OpenPlaintextChannel(const std::string& target);

/// Opens a channel to `target` over TLS, as OpenPlaintextChannel does
/// otherwise: the server's certificate must chain to one of `trusted_pem`
/// (PEM certificates) and name the host of `target`, a host name or an IP
/// address. A failed handshake surfaces as the first call's error.
std::shared_ptr<grpc::Channel> OpenTlsChannel(const std::string& target, const std::string& trusted_pem);

/// Stops the gRPC and protobuf libraries from writing their own log lines to
/// standard error; standard error carries only loom's lines. Safe to call
/// more than once.
void SilenceGrpcLogging();

}  // namespace loom
