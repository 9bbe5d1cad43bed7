#include "client/details.h"

#include "client/grpc_channel.h"
#include "client/metadata_value.h"
#include "client/payloom_client.h"
#include "record/duration_text.h"
#include "util/quote.h"

namespace loom {
namespace {

constexpr const char* kProjectIDKey = "loom-project-id";
constexpr const char* kAccessTokenKey = "loom-access-token";

}  // namespace

std::string BuiltInAPIHost() { return std::string(LOOM_DEFAULT_API_HOST) + ":9050"; }

CallContext Details::GetContext() const {
  return CallContext{{{kProjectIDKey, ProjectID}, {kAccessTokenKey, AccessToken}}, RequestTimeout};
}

Expected<void> Details::Check() const {
  constexpr std::string_view kRule = "; only printable ASCII characters can be sent to the API";
  if (std::optional<std::string> problem = MetadataValueProblem(ProjectID)) {
    return Unexpected("project ID " + QuoteText(ProjectID) + " holds " + *problem + std::string(kRule));
  }
  // The token is a secret: the message says where the fault is, not what it is.
  if (std::optional<std::string> problem = MetadataValueProblem(AccessToken)) {
    return Unexpected("access token holds " + *problem + std::string(kRule));
  }
  return Ok();
}

Expected<std::unique_ptr<PayLoomClient>> Details::Grpc() const {
  TRY(Check());
  std::shared_ptr<grpc::Channel> channel = OpenPlaintextChannel(APIHost);
  if (channel == nullptr) return Unexpected("failed to set up a connection to " + APIHost);
  return std::make_unique<PayLoomClient>(std::move(channel));
}

Expected<std::chrono::nanoseconds> ParseRequestTimeout(std::string_view text, std::string_view source) {
  const std::string invalid = "invalid " + std::string(source) + " " + QuoteText(text) + ": ";
  int64_t nanoseconds = 0;
  if (!ParseDurationText(text, nanoseconds)) {
    return Unexpected(invalid + "expected a duration such as 30s, 1m30s or 500ms, or 0 for no deadline");
  }
  if (nanoseconds < 0) {
    return Unexpected(invalid + "a request timeout cannot be negative; 0 means no deadline");
  }
  return std::chrono::nanoseconds(nanoseconds);
}

Expected<Details> NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                             const DetailsFlags& flags) {
  Details details;
  details.AccessToken = settings_lookup("accessToken");
  details.ProjectID = settings_lookup("projectID");
  details.APIHost = settings_lookup("apiHost");
  std::string request_timeout = settings_lookup("requestTimeout");
  std::string request_timeout_source = "requestTimeout setting";
  if (details.APIHost.empty()) details.APIHost = BuiltInAPIHost();
  if (!flags.AccessToken.empty()) details.AccessToken = flags.AccessToken;
  if (!flags.ProjectID.empty()) details.ProjectID = flags.ProjectID;
  if (!flags.APIHost.empty()) details.APIHost = flags.APIHost;
  // Only the value that wins is read: a flag makes a bad setting harmless.
  if (!flags.RequestTimeout.empty()) {
    request_timeout = flags.RequestTimeout;
    request_timeout_source = "--request-timeout";
  }
  if (!request_timeout.empty()) {
    TRY_ASSIGN(details.RequestTimeout, ParseRequestTimeout(request_timeout, request_timeout_source));
  }
  return details;
}

}  // namespace loom
