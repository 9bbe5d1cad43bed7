#include "client/details.h"

#include "client/grpc_channel.h"
#include "client/payloom_client.h"

namespace loom {
namespace {

constexpr const char* kProjectIDKey = "loom-project-id";
constexpr const char* kAccessTokenKey = "loom-access-token";

}  // namespace

std::string BuiltInAPIHost() { return std::string(LOOM_DEFAULT_API_HOST) + ":9050"; }

CallContext Details::GetContext() const {
  return CallContext{{{kProjectIDKey, ProjectID}, {kAccessTokenKey, AccessToken}}};
}

Expected<std::unique_ptr<PayLoomClient>> Details::Grpc() const {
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
