#include "emulator_server.h"

#include <grpcpp/grpcpp.h>

#include <chrono>

#include "client/api_schema.h"
#include "client/grpc_channel.h"
#include "configuration/initialise.h"
#include "emulator_service.h"

namespace loom::emulator {

Expected<std::unique_ptr<EmulatorServer>> EmulatorServer::Start(const EmulatorOptions& options) {
  TRY_ASSIGN(ConfigStore store,
             options.data_dir.empty() ? ConfigStore::InMemory() : ConfigStore::Open(options.data_dir));
  // Applied documents are checked with the project's own validation.
  Initialise();
  SilenceGrpcLogging();
  RegisterApiSchema();

  std::unique_ptr<EmulatorServer> server(new EmulatorServer());
  server->service_ =
      std::make_unique<EmulatorService>(options.project_id, options.access_token, std::move(store),
                                        ServiceScript{.refuse_apply_after = options.refuse_apply_after,
                                                      .refuse_delete_after = options.refuse_delete_after,
                                                      .fail_with = options.fail_with,
                                                      .fail_after = options.fail_after,
                                                      .ping_reply = options.ping_reply,
                                                      .verify_without_detail = options.verify_without_detail,
                                                      .verify_failure_type = options.verify_failure_type,
                                                      .stall_after = options.stall_after});
  // Messages above the library's default size limit are refused with a status
  // by the library itself; the limit is left as it is.
  grpc::ServerBuilder builder;
  std::string address = "127.0.0.1:" + std::to_string(options.port);
  builder.AddListeningPort(address, grpc::InsecureServerCredentials(), &server->port_);
  builder.RegisterService(server->service_.get());
  if (options.gzip_answers) builder.SetDefaultCompressionAlgorithm(GRPC_COMPRESS_GZIP);
  server->server_ = builder.BuildAndStart();
  if (server->server_ == nullptr || server->port_ == 0) {
    return Unexpected("cannot listen on " + address);
  }
  return server;
}

EmulatorServer::~EmulatorServer() { Shutdown(); }

void EmulatorServer::Shutdown() {
  if (server_ == nullptr) return;
  server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
  server_->Wait();
  server_.reset();
}

}  // namespace loom::emulator
