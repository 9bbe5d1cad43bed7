#pragma once

// An in-memory stand-in for the platform's configuration service, so that
// commands can be tested in-process: no emulator, no connection, and every
// call the command made can be inspected afterwards.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config_service.h"
#include "client/details.h"

namespace loom::test {

/// What the fake services opened by one FakeConfigService::Opener share with
/// the test: the script they follow and the calls they received.
struct FakeConfigState {
  /// Answers to ConfigurationApply, used up front to back; once they run
  /// out, every document is accepted.
  std::deque<Expected<ConfigurationResult>> apply_answers;
  /// What ConfigurationGet answers, by "Kind/ID": the stored text, or an
  /// error. An ID missing here is answered NotFound, as the platform does.
  std::map<std::string, Expected<std::string>> stored;
  /// What ConfigurationList answers, by the kind asked for. A kind missing
  /// here fails as not scripted.
  std::map<std::string, Expected<std::vector<ConfigurationListItem>>> listed;
  /// Answers to ConfigurationDelete, used up front to back; once they run
  /// out, every delete succeeds.
  std::deque<Expected<ConfigurationResult>> delete_answers;
  /// What Ping answers; unset, it fails as not scripted.
  std::optional<Expected<std::string>> ping_answer;
  /// What ConnectionValidate answers, by "Kind/ID" ("/" for the project's
  /// own connection). A pair missing here fails as not scripted.
  std::map<std::string, Expected<ConnectionReport>> verified;
  /// When set, opening fails with this error instead of handing out a service.
  std::optional<Error> open_error;
  /// Runs when the command opens the service, before the service exists:
  /// lets a test change the world between a command's offline and online work.
  std::function<void()> on_open;

  /// The details of every open, in order.
  std::vector<Details> opened;
  /// The "Kind/ID" of every ConfigurationGet call, in order.
  std::vector<std::string> fetched;
  /// The bytes of every ConfigurationApply call, in order, refused ones included.
  std::vector<std::string> applied;
  /// The "Kind/ID" of every ConfigurationDelete call, in order, refused ones included.
  std::vector<std::string> deleted;
  /// Every call, in order, as "Apply", "Delete Kind/ID", "Get Kind/ID",
  /// "List Kind" ("List Kind for CHARGE" when a charge ID is given), "Ping
  /// VALUE" or "Verify Kind/ID".
  std::vector<std::string> calls;
};

/// The rows a listing of `kind` answers for `ids`, in order, nothing else set.
std::vector<ConfigurationListItem> Listing(const std::string& kind, const std::vector<std::string>& ids);

/// A ConfigService that records documents instead of sending them. Only
/// the configuration operations are scripted; the other operations
/// fail with a message naming themselves, so a test that reaches one
/// unexpectedly says so.
class FakeConfigService final : public ConfigService {
 public:
  /// A service recording into `state`.
  explicit FakeConfigService(std::shared_ptr<FakeConfigState> state);

  /// An opener for a command under test: each open records its details and
  /// hands out a new fake over the same `state`.
  static ConfigServiceOpener Opener(std::shared_ptr<FakeConfigState> state);

  /// Records the value and answers `ping_answer`.
  Expected<std::string> Ping(const std::string& value) override;
  /// Records the kind and charge ID and answers from `listed`.
  Expected<std::vector<ConfigurationListItem>> ConfigurationList(const std::string& kind,
                                                                 const std::string& charge_id) override;
  /// Records the request and answers from `stored`.
  Expected<std::string> ConfigurationGet(const std::string& kind, const std::string& id) override;
  /// Records `data` and returns the next scripted answer.
  Expected<ConfigurationResult> ConfigurationApply(std::string_view data) override;
  /// Records the request and returns the next scripted answer.
  Expected<ConfigurationResult> ConfigurationDelete(const std::string& kind, const std::string& id) override;
  /// Records the request and answers from `verified`.
  Expected<ConnectionReport> ConnectionValidate(const std::string& kind, const std::string& id) override;

 private:
  std::shared_ptr<FakeConfigState> state_;
};

}  // namespace loom::test
