#include "emulator_server.h"

#include <grpcpp/grpcpp.h>

#include <chrono>

#include "client/api_schema.h"
#include "client/grpc_channel.h"
#include "configuration/initialise.h"
#include "emulator_service.h"
#include "util/file_io.h"

namespace loom::emulator {

namespace {

// The credentials to listen with: TLS from the PEM files of the options, or none.
Expected<std::shared_ptr<grpc::ServerCredentials>> ListeningCredentials(const EmulatorOptions& options) {
  if (options.tls_cert.empty()) return grpc::InsecureServerCredentials();
  constexpr ReadLimits kPemFile{size_t{1} << 20, false};
  grpc::SslServerCredentialsOptions::PemKeyCertPair pair;
  TRY_ASSIGN(pair.cert_chain, ReadWholeFile(options.tls_cert, kPemFile));
  TRY_ASSIGN(pair.private_key, ReadWholeFile(options.tls_key, kPemFile));
  grpc::SslServerCredentialsOptions ssl_options;
  ssl_options.pem_key_cert_pairs.push_back(std::move(pair));
  return grpc::SslServerCredentials(ssl_options);
}

// How long a connection past its age may go on for the calls under way.
constexpr int kConnectionAgeGraceMs = 10000;

}  // namespace

Expected<std::unique_ptr<EmulatorServer>> EmulatorServer::Start(const EmulatorOptions& options) {
  TRY_ASSIGN(std::shared_ptr<grpc::ServerCredentials> credentials, ListeningCredentials(options));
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
                                                      .stall_after = options.stall_after,
                                                      .fail_get = options.fail_get,
                                                      .stall_get = options.stall_get,
                                                      .answer_delay = options.answer_delay,
                                                      .answer_delay_jitter = options.answer_delay_jitter});
  // Messages above the library's default size limit are refused with a status
  // by the library itself; the limit is left as it is.
  grpc::ServerBuilder builder;
  std::string address = "127.0.0.1:" + std::to_string(options.port);
  builder.AddListeningPort(address, credentials, &server->port_);
  builder.RegisterService(server->service_.get());
  if (options.gzip_answers) builder.SetDefaultCompressionAlgorithm(GRPC_COMPRESS_GZIP);
  if (options.max_connection_age_ms) {
    builder.AddChannelArgument(GRPC_ARG_MAX_CONNECTION_AGE_MS, *options.max_connection_age_ms);
    // Calls under way when GOAWAY is sent are answered before the close.
    builder.AddChannelArgument(GRPC_ARG_MAX_CONNECTION_AGE_GRACE_MS, kConnectionAgeGraceMs);
  }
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
