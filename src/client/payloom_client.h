#pragma once

// The PayLoom service client: one operation per procedure of the service, in
// the service's order. Each sends one unary call under the procedure's full
// method name ("/payloom.PayLoom/<Procedure>") and hands back the response or
// the call's error. The metadata and the deadline are the call context's; the
// client adds no retry, metadata or deadline of its own. A call that its
// deadline ends fails with DeadlineExceeded and "context deadline exceeded".

#include <google/protobuf/empty.pb.h>

#include <memory>
#include <mutex>
#include <vector>

#include "api.grpc.pb.h"
#include "api.pb.h"
#include "client/call_context.h"
#include "util/expected.h"

namespace grpc {
class Channel;
class ClientContext;
}  // namespace grpc

namespace loom {

/// The calls of one client in flight, so that they can be cancelled from
/// another thread.
class CallsInFlight {
 public:
  /// Notes a call about to start; false once the calls are cancelled, when
  /// it must not start.
  bool Enter(grpc::ClientContext* call);
  /// Notes that a call has ended; its context may then go.
  void Leave(grpc::ClientContext* call);
  /// Cancels the calls noted, and refuses every later one.
  void CancelAll();

 private:
  std::mutex mutex_;
  std::vector<grpc::ClientContext*> calls_;
  bool cancelled_ = false;
};

/// Calls the PayLoom service over one shared channel.
class PayLoomClient {
 public:
  /// Shares `channel`; the client does not close it.
  explicit PayLoomClient(std::shared_ptr<grpc::Channel> channel);
  ~PayLoomClient();

  /// Ends every call in flight with Cancelled, and fails every call made
  /// after at once the same way: for a command that has failed and waits
  /// for no more answers. Safe to call from any thread.
  void CancelCalls() const;

  using Empty = google::protobuf::Empty;

  /// Liveness check: the server echoes the value.
  Expected<payloom::StringTransport> Ping(const CallContext& context, const payloom::StringTransport& request,
                                          const CallOptions& options = {}) const;
  /// Asks the platform to verify a stored configuration's connection.
  Expected<payloom::ConnectionValidateResponse> ConnectionValidate(
      const CallContext& context, const payloom::ConnectionValidateRequest& request,
      const CallOptions& options = {}) const;
  /// Confirms a verification started by ConnectionValidate.
  Expected<payloom::ConnectionValidateResponse> ConnectionValidationConfirm(
      const CallContext& context, const payloom::ConnectionConfirmRequest& request,
      const CallOptions& options = {}) const;
  /// Stores a configuration document.
  Expected<payloom::ConfigurationApplyResponse> ConfigurationApply(
      const CallContext& context, const payloom::ConfigurationApplyRequest& request,
      const CallOptions& options = {}) const;
  /// Fetches one stored configuration document.
  Expected<payloom::ConfigurationGetResponse> ConfigurationGet(
      const CallContext& context, const payloom::ConfigurationGetRequest& request,
      const CallOptions& options = {}) const;
  /// Lists the stored configurations, optionally of one kind or matching a charge.
  Expected<payloom::ConfigurationListResponse> ConfigurationList(
      const CallContext& context, const payloom::ConfigurationListRequest& request,
      const CallOptions& options = {}) const;
  /// Deletes one stored configuration.
  Expected<payloom::ConfigurationDeleteResponse> ConfigurationDelete(
      const CallContext& context, const payloom::ConfigurationDeleteRequest& request,
      const CallOptions& options = {}) const;
  /// Triggers the project's trigger schedulers.
  Expected<payloom::SchedulerTriggerResponse> SchedulerTrigger(const CallContext& context,
                                                               const Empty& request,
                                                               const CallOptions& options = {}) const;
  /// Runs one on-demand scheduler.
  Expected<payloom::SchedulerOnDemandResponse> SchedulerOnDemand(
      const CallContext& context, const payloom::SchedulerOnDemandRequest& request,
      const CallOptions& options = {}) const;
  /// Creates a charge.
  Expected<payloom::ChargeCreateResponse> ChargeCreate(const CallContext& context,
                                                       const payloom::ChargeCreateRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Retrieves a charge's summary.
  Expected<payloom::ChargeSummaryRetrieveResponse> ChargeSummaryRetrieve(
      const CallContext& context, const payloom::ChargeSummaryRetrieveRequest& request,
      const CallOptions& options = {}) const;
  /// Modifies a charge.
  Expected<payloom::ChargeModifyResponse> ChargeModify(const CallContext& context,
                                                       const payloom::ChargeModifyRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Authorizes a charge.
  Expected<payloom::ChargeAuthorizeResponse> ChargeAuthorize(const CallContext& context,
                                                             const payloom::ChargeAuthorizeRequest& request,
                                                             const CallOptions& options = {}) const;
  /// Captures a charge.
  Expected<payloom::ChargeCaptureResponse> ChargeCapture(const CallContext& context,
                                                         const payloom::ChargeCaptureRequest& request,
                                                         const CallOptions& options = {}) const;
  /// Refunds a charge.
  Expected<payloom::ChargeRefundResponse> ChargeRefund(const CallContext& context,
                                                       const payloom::ChargeRefundRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Cancels a charge.
  Expected<payloom::ChargeCancelResponse> ChargeCancel(const CallContext& context,
                                                       const payloom::ChargeCancelRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Runs the fraud scan of a charge.
  Expected<payloom::ChargeFraudScanResponse> ChargeFraudScan(const CallContext& context,
                                                             const payloom::ChargeFraudScanRequest& request,
                                                             const CallOptions& options = {}) const;
  /// Suspends a charge.
  Expected<payloom::ChargeSuspendResponse> ChargeSuspend(const CallContext& context,
                                                         const payloom::ChargeSuspendRequest& request,
                                                         const CallOptions& options = {}) const;
  /// Resumes a suspended charge.
  Expected<payloom::ChargeResumeResponse> ChargeResume(const CallContext& context,
                                                       const payloom::ChargeResumeRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Unlocks a payment method.
  Expected<payloom::MethodUnlockResponse> MethodUnlock(const CallContext& context,
                                                       const payloom::MethodUnlockRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Updates a payment method.
  Expected<payloom::MethodUpdateResponse> MethodUpdate(const CallContext& context,
                                                       const payloom::MethodUpdateRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Verifies a payment method.
  Expected<payloom::MethodVerifyResponse> MethodVerify(const CallContext& context,
                                                       const payloom::MethodVerifyRequest& request,
                                                       const CallOptions& options = {}) const;
  /// Suspends a payment method.
  Expected<payloom::MethodSuspendResponse> MethodSuspend(const CallContext& context,
                                                         const payloom::MethodSuspendRequest& request,
                                                         const CallOptions& options = {}) const;
  /// Archives a payment method.
  Expected<payloom::MethodArchiveResponse> MethodArchive(const CallContext& context,
                                                         const payloom::MethodArchiveRequest& request,
                                                         const CallOptions& options = {}) const;
  /// Lists the update schemas that payment methods support.
  Expected<payloom::SupportedMethodUpdateTypes> MethodAvailableUpdateSchemas(
      const CallContext& context, const Empty& request, const CallOptions& options = {}) const;
  /// Tokenizes a payment method.
  Expected<payloom::MethodTokenizeResponse> MethodTokenize(const CallContext& context,
                                                           const payloom::MethodTokenizeRequest& request,
                                                           const CallOptions& options = {}) const;
  /// Refreshes a payment method.
  Expected<payloom::MethodRefreshResponse> MethodRefresh(const CallContext& context,
                                                         const payloom::MethodRefreshRequest& request,
                                                         const CallOptions& options = {}) const;
  /// Retrieves the transport key for encrypting payment data.
  Expected<payloom::TransportKeyRetrieveResponse> TransportKeyRetrieve(const CallContext& context,
                                                                       const Empty& request,
                                                                       const CallOptions& options = {}) const;

 private:
  // Declared first, so that it closes after the channel.
  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<payloom::PayLoom::Stub> stub_;
  std::unique_ptr<CallsInFlight> calls_;
};

}  // namespace loom
