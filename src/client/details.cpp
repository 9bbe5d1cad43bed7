#include "client/details.h"

#include "client/grpc_channel.h"
#include "client/metadata_value.h"
#include "client/payloom_client.h"
#include "util/quote.h"

namespace loom {
namespace {

constexpr const char* kProjectIDKey = "loom-project-id";
constexpr const char* kAccessTokenKey = "loom-access-token";

}  // namespace

std::string BuiltInAPIHost() { return std::string(LOOM_DEFAULT_API_HOST) + ":9050"; }

CallContext Details::GetContext() const {
  return CallContext{{{kProjectIDKey, ProjectID}, {kAccessTokenKey, AccessToken}}};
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

Details NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                   const DetailsFlags& flags) {
  Details details;
  details.AccessToken = settings_lookup("accessToken");
  details.ProjectID = settings_lookup("projectID");
  details.APIHost = settings_lookup("apiHost");
  if (details.APIHost.empty()) details.APIHost = BuiltInAPIHost();
  if (!flags.AccessToken.empty()) details.AccessToken = flags.AccessToken;
  if (!flags.ProjectID.empty()) details.ProjectID = flags.ProjectID;
  if (!flags.APIHost.empty()) details.APIHost = flags.APIHost;
  return details;
}

}  // namespace loom
