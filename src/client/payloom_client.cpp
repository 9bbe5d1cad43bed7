#include "client/payloom_client.h"

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "client/call_error.h"
#include "client/metadata_value.h"

namespace loom {
namespace {

using Stub = payloom::PayLoom::Stub;
using Clock = std::chrono::system_clock;

// The description of a call that its own deadline ended. The library words it
// by where the call was waiting (for a connection, for the answer), so one
// text stands for all of them.
constexpr const char* kDeadlineExceeded = "context deadline exceeded";
// The description of a call refused because the command cancelled its calls.
constexpr const char* kCancelled = "context canceled";

// How much earlier than our own count the library may end a call for its
// deadline: it keeps the deadline on a clock of its own, in whole
// milliseconds, and its timers fire a little early. A tenth of the timeout,
// at most 50 ms: a server's own DeadlineExceeded comes long before.
std::chrono::nanoseconds DeadlineSlack(std::chrono::nanoseconds timeout) {
  return std::min<std::chrono::nanoseconds>(timeout / 10, std::chrono::milliseconds(50));
}

// The moment `timeout` from now; a timeout past what the clock holds is the
// largest time, which the library reads as no deadline.
Clock::time_point DeadlineAfter(std::chrono::nanoseconds timeout) {
  const Clock::time_point now = Clock::now();
  if (timeout >= Clock::time_point::max() - now) return Clock::time_point::max();
  return now + std::chrono::duration_cast<Clock::duration>(timeout);
}

// One unary call through the generated stub, whose methods carry the
// procedures' full method names.
template <class Response, class Request>
Expected<Response> Invoke(Stub& stub,
                          grpc::Status (Stub::*method)(grpc::ClientContext*, const Request&, Response*),
                          const CallContext& context, const Request& request, const CallOptions& options,
                          CallsInFlight& calls) {
  grpc::ClientContext client_context;
  for (const auto& [key, value] : context.metadata) {
    // gRPC would stop the process on such a value rather than fail the call.
    if (std::optional<std::string> problem = MetadataValueProblem(value)) {
      return Unexpected("call metadata " + key + " holds " + *problem + ", which cannot be sent");
    }
    client_context.AddMetadata(key, value);
  }
  std::optional<Clock::time_point> deadline;
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  if (context.timeout > std::chrono::nanoseconds::zero()) {
    deadline = DeadlineAfter(context.timeout);
    client_context.set_deadline(*deadline);
  }
  client_context.set_wait_for_ready(options.wait_for_ready);
  Response response;
  if (!calls.Enter(&client_context)) return Unexpected(CallError(grpc::StatusCode::CANCELLED, kCancelled));
  grpc::Status status = (stub.*method)(&client_context, request, &response);
  calls.Leave(&client_context);
  if (!status.ok()) {
    // A server may answer DeadlineExceeded of its own accord, with its own
    // text; only a call whose deadline has passed is ours.
    // Counted on a steady clock, which no change of the system's time moves.
    const bool deadline_passed =
        deadline &&
        std::chrono::steady_clock::now() - started + DeadlineSlack(context.timeout) >= context.timeout;
    if (status.error_code() == grpc::StatusCode::DEADLINE_EXCEEDED && deadline_passed) {
      return Unexpected(CallError(status.error_code(), kDeadlineExceeded));
    }
    return Unexpected(CallError(status.error_code(), status.error_message()));
  }
  return response;
}

}  // namespace

bool CallsInFlight::Enter(grpc::ClientContext* call) {
  std::lock_guard lock(mutex_);
  if (cancelled_) return false;
  calls_.push_back(call);
  return true;
}

void CallsInFlight::Leave(grpc::ClientContext* call) {
  std::lock_guard lock(mutex_);
  auto found = std::find(calls_.begin(), calls_.end(), call);
  if (found == calls_.end()) return;
  *found = calls_.back();
  calls_.pop_back();
}

void CallsInFlight::CancelAll() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  // A context stays until its call has left, which waits for this lock.
  for (grpc::ClientContext* call : calls_) call->TryCancel();
}

PayLoomClient::PayLoomClient(std::shared_ptr<grpc::Channel> channel)
    : channel_(std::move(channel)),
      stub_(payloom::PayLoom::NewStub(channel_)),
      calls_(std::make_unique<CallsInFlight>()) {}

PayLoomClient::~PayLoomClient() = default;

void PayLoomClient::CancelCalls() const { calls_->CancelAll(); }

#define LOOM_PROCEDURE(Name, Request, Response)                                                \
  Expected<Response> PayLoomClient::Name(const CallContext& context, const Request& request,   \
                                         const CallOptions& options) const {                   \
    return Invoke<Response, Request>(*stub_, &Stub::Name, context, request, options, *calls_); \
  }

LOOM_PROCEDURE(Ping, payloom::StringTransport, payloom::StringTransport)
LOOM_PROCEDURE(ConnectionValidate, payloom::ConnectionValidateRequest, payloom::ConnectionValidateResponse)
LOOM_PROCEDURE(ConnectionValidationConfirm, payloom::ConnectionConfirmRequest,
               payloom::ConnectionValidateResponse)
LOOM_PROCEDURE(ConfigurationApply, payloom::ConfigurationApplyRequest, payloom::ConfigurationApplyResponse)
LOOM_PROCEDURE(ConfigurationGet, payloom::ConfigurationGetRequest, payloom::ConfigurationGetResponse)
LOOM_PROCEDURE(ConfigurationList, payloom::ConfigurationListRequest, payloom::ConfigurationListResponse)
LOOM_PROCEDURE(ConfigurationDelete, payloom::ConfigurationDeleteRequest, payloom::ConfigurationDeleteResponse)
LOOM_PROCEDURE(SchedulerTrigger, PayLoomClient::Empty, payloom::SchedulerTriggerResponse)
LOOM_PROCEDURE(SchedulerOnDemand, payloom::SchedulerOnDemandRequest, payloom::SchedulerOnDemandResponse)
LOOM_PROCEDURE(ChargeCreate, payloom::ChargeCreateRequest, payloom::ChargeCreateResponse)
LOOM_PROCEDURE(ChargeSummaryRetrieve, payloom::ChargeSummaryRetrieveRequest,
               payloom::ChargeSummaryRetrieveResponse)
LOOM_PROCEDURE(ChargeModify, payloom::ChargeModifyRequest, payloom::ChargeModifyResponse)
LOOM_PROCEDURE(ChargeAuthorize, payloom::ChargeAuthorizeRequest, payloom::ChargeAuthorizeResponse)
LOOM_PROCEDURE(ChargeCapture, payloom::ChargeCaptureRequest, payloom::ChargeCaptureResponse)
LOOM_PROCEDURE(ChargeRefund, payloom::ChargeRefundRequest, payloom::ChargeRefundResponse)
LOOM_PROCEDURE(ChargeCancel, payloom::ChargeCancelRequest, payloom::ChargeCancelResponse)
LOOM_PROCEDURE(ChargeFraudScan, payloom::ChargeFraudScanRequest, payloom::ChargeFraudScanResponse)
LOOM_PROCEDURE(ChargeSuspend, payloom::ChargeSuspendRequest, payloom::ChargeSuspendResponse)
LOOM_PROCEDURE(ChargeResume, payloom::ChargeResumeRequest, payloom::ChargeResumeResponse)
LOOM_PROCEDURE(MethodUnlock, payloom::MethodUnlockRequest, payloom::MethodUnlockResponse)
LOOM_PROCEDURE(MethodUpdate, payloom::MethodUpdateRequest, payloom::MethodUpdateResponse)
LOOM_PROCEDURE(MethodVerify, payloom::MethodVerifyRequest, payloom::MethodVerifyResponse)
LOOM_PROCEDURE(MethodSuspend, payloom::MethodSuspendRequest, payloom::MethodSuspendResponse)
LOOM_PROCEDURE(MethodArchive, payloom::MethodArchiveRequest, payloom::MethodArchiveResponse)
LOOM_PROCEDURE(MethodAvailableUpdateSchemas, PayLoomClient::Empty, payloom::SupportedMethodUpdateTypes)
LOOM_PROCEDURE(MethodTokenize, payloom::MethodTokenizeRequest, payloom::MethodTokenizeResponse)
LOOM_PROCEDURE(MethodRefresh, payloom::MethodRefreshRequest, payloom::MethodRefreshResponse)
LOOM_PROCEDURE(TransportKeyRetrieve, PayLoomClient::Empty, payloom::TransportKeyRetrieveResponse)

#undef LOOM_PROCEDURE

}  // namespace loom
