/*
 * Translates between the ConfigService interface and the payloom messages, so that callers handle
 * plain strings and structs. An operation fills a request, sends it through client_ with the
 * shared context_, and copies the reply's fields into the result; a failed call leaves early
 * through TRY_ASSIGN with its error. OpenConfigService makes the client and gives the service
 * ownership of it. CancelCalls acts on that same client, so it reaches calls that other threads
 * are waiting on.
 */
#include "client/grpc_config_service.h"

#include <utility>

#include "client/enum_name.h"
#include "client/payloom_client.h"

namespace loom {

// The context is built from details_, not from the parameter, which has been moved from by then.
// This relies on details_ being declared before context_.
GrpcConfigService::GrpcConfigService(Details details, std::unique_ptr<PayLoomClient> client)
    : details_(std::move(details)), context_(details_.GetContext()), client_(std::move(client)) {}

// Defined here because destroying client_ needs the complete PayLoomClient, which the header
// merely declares.
GrpcConfigService::~GrpcConfigService() = default;

Expected<std::string> GrpcConfigService::Ping(const std::string& value) {
  payloom::StringTransport request;
  request.set_value(value);
  TRY_ASSIGN(payloom::StringTransport response, client_->Ping(context_, request));
  return response.value();
}

Expected<std::vector<ConfigurationListItem>> GrpcConfigService::ConfigurationList(
    const std::string& kind, const std::string& charge_id) {
  payloom::ConfigurationListRequest request;
  request.set_kind(kind);
  request.set_charge_id(charge_id);
  TRY_ASSIGN(payloom::ConfigurationListResponse response, client_->ConfigurationList(context_, request));
  std::vector<ConfigurationListItem> items;
  items.reserve(response.items_size());
  for (const payloom::ConfigurationListItem& item : response.items()) {
    items.push_back(ConfigurationListItem{item.kind(), item.id(), item.description(), item.disabled()});
  }
  return items;
}

Expected<std::string> GrpcConfigService::ConfigurationGet(const std::string& kind, const std::string& id) {
  payloom::ConfigurationGetRequest request;
  request.set_kind(kind);
  request.set_id(id);
  TRY_ASSIGN(payloom::ConfigurationGetResponse response, client_->ConfigurationGet(context_, request));
  // The reply is local and about to go, so its text is moved out instead of copied.
  return std::move(*response.mutable_configurationitem());
}

Expected<ConfigurationResult> GrpcConfigService::ConfigurationApply(std::string_view data) {
  payloom::ConfigurationApplyRequest request;
  // Passed with its length, since a string_view need not end in a zero byte.
  request.set_data(data.data(), data.size());
  TRY_ASSIGN(payloom::ConfigurationApplyResponse response, client_->ConfigurationApply(context_, request));
  // A refusal reported in the reply is a value, not an error: callers must check the success flag
  // as well as the Expected.
  return ConfigurationResult{response.success(), response.message()};
}

Expected<ConfigurationResult> GrpcConfigService::ConfigurationDelete(const std::string& kind,
                                                                     const std::string& id) {
  payloom::ConfigurationDeleteRequest request;
  request.set_kind(kind);
  request.set_id(id);
  TRY_ASSIGN(payloom::ConfigurationDeleteResponse response, client_->ConfigurationDelete(context_, request));
  return ConfigurationResult{response.success(), response.message()};
}

Expected<ConnectionReport> GrpcConfigService::ConnectionValidate(const std::string& kind,
                                                                 const std::string& id) {
  payloom::ConnectionValidateRequest request;
  request.set_kind(kind);
  request.set_id(id);
  TRY_ASSIGN(payloom::ConnectionValidateResponse response, client_->ConnectionValidate(context_, request));
  // The detail stays nullopt unless the reply carries one; the request ID and verification key are
  // filled in either way.
  ConnectionReport report{response.request_id(), response.verification_key(), std::nullopt};
  if (response.has_response()) {
    const payloom::pltype::ResponseDetail& detail = response.response();
    report.Response =
        ResponseDetailReport{detail.response_code(),
                             detail.consumer_message(),
                             detail.merchant_message(),
                             EnumName(payloom::pltype::FailureType_descriptor(), detail.failure_type()),
                             EnumName(payloom::pltype::ResponseCategory_descriptor(), detail.category()),
                             EnumName(payloom::pltype::ResponseError_descriptor(), detail.error_type()),
                             detail.originating_code()};
  }
  return report;
}

int GrpcConfigService::Parallelism() const { return details_.Parallelism; }

// Cancelling is permanent: the client refuses later calls too, so this service cannot be used
// again afterwards.
void GrpcConfigService::CancelCalls() { client_->CancelCalls(); }

Expected<std::unique_ptr<ConfigService>> OpenConfigService(const Details& details) {
  TRY_ASSIGN(std::unique_ptr<PayLoomClient> client, details.Grpc());
  // Converted to the interface's pointer type first, as Expected holds that type.
  return std::unique_ptr<ConfigService>(std::make_unique<GrpcConfigService>(details, std::move(client)));
}

}  // namespace loom
