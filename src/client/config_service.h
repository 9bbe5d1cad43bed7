#pragma once

// The configuration operations the commands use, in loom's own types, so that
// commands never see the wire messages and can run against a fake service.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/expected.h"

namespace loom {

/// One row of a configuration listing.
struct ConfigurationListItem {
  std::string Kind;
  std::string ID;
  std::string Description;
  bool Disabled = false;
};

/// The platform's answer to storing or deleting a configuration.
struct ConfigurationResult {
  bool Success = false;
  /// Why the platform refused, when it did.
  std::string Message;
};

/// The platform's verdict on a connection, enumerations given by member name
/// (or decimal number when the member is unknown).
struct ResponseDetailReport {
  std::string ResponseCode;
  std::string ConsumerMessage;
  std::string MerchantMessage;
  std::string FailureType;
  std::string Category;
  std::string ErrorType;
  std::string OriginatingCode;
};

/// The answer to a connection verification request.
struct ConnectionReport {
  std::string RequestID;
  std::string VerificationKey;
  /// Absent when the platform sent no detail.
  std::optional<ResponseDetailReport> Response;
};

/// The stored-configuration operations of the PayLoom API. Every operation
/// returns the call's error ("rpc error: code = ... desc = ...") on failure.
class ConfigService {
 public:
  virtual ~ConfigService() = default;

  /// Sends `value` and returns what the platform echoed.
  virtual Expected<std::string> Ping(const std::string& value) = 0;
  /// The stored configurations of `kind` (all when empty) that apply to `charge_id` (all when empty).
  virtual Expected<std::vector<ConfigurationListItem>> ConfigurationList(const std::string& kind,
                                                                         const std::string& charge_id) = 0;
  /// The stored document text of one configuration.
  virtual Expected<std::string> ConfigurationGet(const std::string& kind, const std::string& id) = 0;
  /// Stores a document given as its exact bytes.
  virtual Expected<ConfigurationResult> ConfigurationApply(std::string_view data) = 0;
  /// Deletes one stored configuration.
  virtual Expected<ConfigurationResult> ConfigurationDelete(const std::string& kind,
                                                            const std::string& id) = 0;
  /// Asks the platform to verify the connection of one stored configuration.
  virtual Expected<ConnectionReport> ConnectionValidate(const std::string& kind, const std::string& id) = 0;

  /// How many of the calls that only read (ConfigurationGet and
  /// ConfigurationList) a pass may have in flight at once, each from its own
  /// thread; 1 for a service that takes one call at a time.
  virtual int Parallelism() const { return 1; }
  /// Ends every call in flight, and every call made after, with an error at
  /// once: for a run that has failed and waits for no more answers.
  virtual void CancelCalls() {}
};

struct Details;

/// Opens the service for the given access details; commands take one so that
/// tests can hand them a fake.
using ConfigServiceOpener = std::function<Expected<std::unique_ptr<ConfigService>>(const Details&)>;

}  // namespace loom
