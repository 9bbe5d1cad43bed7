#include "client/grpc_channel.h"

#include <google/protobuf/stubs/logging.h>
#include <grpc/support/log.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <mutex>

#include "client/api_schema.h"

namespace loom {
namespace {

void DiscardLogLine(gpr_log_func_args*) {}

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
  SilenceGrpcLogging();
  // Online, the schema is there by name as a fully started program would have it.
  RegisterApiSchema();
  return grpc::CreateChannel(target, grpc::InsecureChannelCredentials());
}

}  // namespace loom
