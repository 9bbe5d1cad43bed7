#include "client/grpc_channel.h"

#include <absl/synchronization/mutex.h>
#include <google/protobuf/stubs/logging.h>
#include <grpc/grpc.h>
#include <grpc/support/log.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <mutex>

#include "client/api_schema.h"

namespace loom {
namespace {

void DiscardLogLine(gpr_log_func_args*) {}

// While a call is open, the connection is pinged at this interval...
constexpr int kKeepaliveTimeMs = 10000;
// ...and closed, failing the call with Unavailable, when the ping is not
// answered within this long: a dead connection is noticed in 20 seconds, also
// with no deadline. No ping is sent between calls, and the library sends at
// most two without data in between, so a server that allows one ping in five
// minutes (the usual policy) counts one strike and never answers GOAWAY
// too_many_pings.
constexpr int kKeepaliveTimeoutMs = 10000;

// Starts the libraries and gives the arguments every channel is made with.
grpc::ChannelArguments ChannelArguments() {
  SilenceGrpcLogging();
  // Online, the schema is there by name as a fully started program would have it.
  RegisterApiSchema();
  // The system's abseil is built with its lock-order checks on, which work
  // through a graph of every lock on each acquisition: a debugging aid that
  // cost several per cent of each call.
  absl::SetMutexDeadlockDetectionMode(absl::OnDeadlockCycle::kIgnore);
  grpc::ChannelArguments arguments;
  arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, kKeepaliveTimeMs);
  arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, kKeepaliveTimeoutMs);
  arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
  return arguments;
}

}  // namespace

void SilenceGrpcLogging() {
  static std::once_flag once;
  std::call_once(once, [] {
    gpr_set_log_function(&DiscardLogLine);
    // Protobuf reports an answer it cannot decode (text that is not UTF-8)
    // on standard error too; the call's error says the same to the user.
    google::protobuf::SetLogHandler(nullptr);
  });
}

std::shared_ptr<grpc::Channel> OpenPlaintextChannel(const std::string& target) {
  return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), ChannelArguments());
}

std::shared_ptr<grpc::Channel> OpenTlsChannel(const std::string& target, const std::string& trusted_pem) {
  grpc::SslCredentialsOptions options;
  options.pem_root_certs = trusted_pem;
  return grpc::CreateCustomChannel(target, grpc::SslCredentials(options), ChannelArguments());
}

}  // namespace loom
