#pragma once

#include <memory>

#include "client/config_service.h"
#include "client/details.h"

namespace loom {

class PayLoomClient;

/// ConfigService over the PayLoom API: every call carries the invocation's
/// credentials and gets its own deadline, and all share one connection.
class GrpcConfigService : public ConfigService {
 public:
  GrpcConfigService(Details details, std::unique_ptr<PayLoomClient> client);
  ~GrpcConfigService() override;

  Expected<std::string> Ping(const std::string& value) override;
  Expected<std::vector<ConfigurationListItem>> ConfigurationList(const std::string& kind,
                                                                 const std::string& charge_id) override;
  Expected<std::string> ConfigurationGet(const std::string& kind, const std::string& id) override;
  Expected<ConfigurationResult> ConfigurationApply(std::string_view data) override;
  Expected<ConfigurationResult> ConfigurationDelete(const std::string& kind, const std::string& id) override;
  Expected<ConnectionReport> ConnectionValidate(const std::string& kind, const std::string& id) override;
  /// Details::Parallelism: the calls share the one connection.
  int Parallelism() const override;
  void CancelCalls() override;

 private:
  Details details_;
  // Made once: the credentials are the same for every call, and each call
  // counts its deadline from its own start.
  CallContext context_;
  std::unique_ptr<PayLoomClient> client_;
};

/// Opens the connection of `details` (Details::Grpc) and wraps it; the error
/// of opening is returned unchanged.
Expected<std::unique_ptr<ConfigService>> OpenConfigService(const Details& details);

}  // namespace loom
