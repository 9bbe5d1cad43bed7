#pragma once

// The emulator's PayLoom service: the configuration procedures and the ping
// over a ConfigStore, behind a check of the call credentials. Every other
// procedure answers Unimplemented.

#include <grpcpp/grpcpp.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "api.grpc.pb.h"
#include "config_store.h"

namespace loom::emulator {

/// Scripted misbehaviour, so that tests can drive refusals and failures.
struct ServiceScript {
  /// Apply calls after the first N answer success false.
  std::optional<int> refuse_apply_after;
  /// Delete calls after the first N answer success false.
  std::optional<int> refuse_delete_after;
  /// Calls after the first `fail_after` fail with this status code.
  std::optional<int> fail_with;
  int fail_after = 0;
  /// Ping calls answer this value instead of echoing theirs.
  std::optional<std::string> ping_reply;
  /// Verification answers carry no response detail.
  bool verify_without_detail = false;
  /// Verification answers carry this failure type number.
  std::optional<int> verify_failure_type;
  /// Calls after the first N are taken and never answered, as by a platform
  /// that hangs, until the client gives up on them or the server stops.
  std::optional<int> stall_after;
  /// Gets of the configuration with this ID fail with Internal.
  std::optional<std::string> fail_get;
  /// Gets of the configuration with this ID are taken and never answered.
  std::optional<std::string> stall_get;
  /// Every answer is held this long, plus a random part of up to `jitter`
  /// drawn for each call, as by a platform at the far end of a network.
  std::chrono::nanoseconds answer_delay{0};
  std::chrono::nanoseconds answer_delay_jitter{0};
};

/// The emulated PayLoom API of one project.
class EmulatorService final : public payloom::PayLoom::Service {
 public:
  EmulatorService(std::string project_id, std::string access_token, ConfigStore store, ServiceScript script);

  grpc::Status Ping(grpc::ServerContext* context, const payloom::StringTransport* request,
                    payloom::StringTransport* response) override;
  grpc::Status ConnectionValidate(grpc::ServerContext* context,
                                  const payloom::ConnectionValidateRequest* request,
                                  payloom::ConnectionValidateResponse* response) override;
  grpc::Status ConfigurationApply(grpc::ServerContext* context,
                                  const payloom::ConfigurationApplyRequest* request,
                                  payloom::ConfigurationApplyResponse* response) override;
  grpc::Status ConfigurationGet(grpc::ServerContext* context, const payloom::ConfigurationGetRequest* request,
                                payloom::ConfigurationGetResponse* response) override;
  grpc::Status ConfigurationList(grpc::ServerContext* context,
                                 const payloom::ConfigurationListRequest* request,
                                 payloom::ConfigurationListResponse* response) override;
  grpc::Status ConfigurationDelete(grpc::ServerContext* context,
                                   const payloom::ConfigurationDeleteRequest* request,
                                   payloom::ConfigurationDeleteResponse* response) override;

 private:
  // The scripted failure, or a refusal of the call's credentials, or OK.
  // Called with mutex_ held.
  grpc::Status Admit(const grpc::ServerContext& context);
  // Holds the answer of one call for the scripted delay when it goes:
  // declared before the lock of the call, it waits once the lock is
  // released, so that the store and other calls go on meanwhile.
  class AnswerDelay {
   public:
    AnswerDelay(const EmulatorService& service, const grpc::ServerContext& context)
        : service_(service), context_(context) {}
    ~AnswerDelay() { service_.HoldAnswer(context_); }
    AnswerDelay(const AnswerDelay&) = delete;
    AnswerDelay& operator=(const AnswerDelay&) = delete;

   private:
    const EmulatorService& service_;
    const grpc::ServerContext& context_;
  };
  // Waits the delay of one answer, or until its client gives up on it.
  void HoldAnswer(const grpc::ServerContext& context) const;
  // Holds a get that the script leaves unanswered; true when it did.
  bool StalledGet(const grpc::ServerContext& context, const std::string& id);
  // Holds a call that the script leaves unanswered until its client gives up
  // on it; true when it did. Called without mutex_, which other calls need
  // meanwhile.
  bool Stalled(const grpc::ServerContext& context);

  const std::string project_id_;
  const std::string access_token_;
  const ServiceScript script_;
  // One call at a time: the store is not synchronised and validation keeps
  // process-wide state.
  std::mutex mutex_;
  ConfigStore store_;
  int calls_ = 0;
  int applies_ = 0;
  int deletes_ = 0;
  int verifications_ = 0;
  std::atomic<int> received_ = 0;
};

}  // namespace loom::emulator
