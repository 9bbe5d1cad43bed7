/*
 * Plays the service from a script held in a FakeConfigState. The test fills the state, passes
 * Opener to the command and reads the recorded calls afterwards; every fake from one opener shares
 * that state, so records and unused answers carry over from one open to the next. Each operation
 * records its call before it looks for an answer, so failed calls show up as well.
 */
#include "support/fake_config_service.h"

#include <utility>

#include "client/call_error.h"

namespace loom::test {
namespace {

// Gives an ordinary error rather than a crash, so the command under test reports it and the text
// names the answer the test forgot to set.
Unexpected NotScripted(const std::string& operation) {
  return Unexpected("FakeConfigService: " + operation + " is not scripted");
}

}  // namespace

std::vector<ConfigurationListItem> Listing(const std::string& kind, const std::vector<std::string>& ids) {
  std::vector<ConfigurationListItem> items;
  for (const std::string& id : ids) items.push_back({kind, id, "", false});
  return items;
}

FakeConfigService::FakeConfigService(std::shared_ptr<FakeConfigState> state) : state_(std::move(state)) {}

// The lambda holds its own shared_ptr, so the state lives as long as the opener or a fake made by
// it. The details are recorded first, so a failing open counts too, and open_error is read after
// on_open, which may therefore still set or clear it.
ConfigServiceOpener FakeConfigService::Opener(std::shared_ptr<FakeConfigState> state) {
  return [state](const Details& details) -> Expected<std::unique_ptr<ConfigService>> {
    state->opened.push_back(details);
    if (state->on_open) state->on_open();
    if (state->open_error) return Unexpected(*state->open_error);
    return std::unique_ptr<ConfigService>(std::make_unique<FakeConfigService>(state));
  };
}

Expected<std::string> FakeConfigService::Ping(const std::string& value) {
  state_->calls.push_back("Ping " + value);
  if (!state_->ping_answer) return NotScripted("Ping");
  // The stored answer is itself an Expected, so a scripted error passes through here unchanged.
  return *state_->ping_answer;
}

Expected<std::vector<ConfigurationListItem>> FakeConfigService::ConfigurationList(
    const std::string& kind, const std::string& charge_id) {
  state_->calls.push_back("List " + kind + (charge_id.empty() ? "" : " for " + charge_id));
  auto it = state_->listed.find(kind);
  if (it == state_->listed.end()) return NotScripted("ConfigurationList of " + kind);
  return it->second;
}

Expected<std::string> FakeConfigService::ConfigurationGet(const std::string& kind, const std::string& id) {
  const std::string key = kind + "/" + id;
  state_->fetched.push_back(key);
  state_->calls.push_back("Get " + key);
  auto it = state_->stored.find(key);
  // A missing entry is a valid answer here, not a gap in the script: the error carries
  // kNotFoundCode.
  if (it == state_->stored.end()) return Unexpected(CallError(kNotFoundCode, "no configuration " + key));
  return it->second;
}

Expected<ConfigurationResult> FakeConfigService::ConfigurationApply(std::string_view data) {
  // Makes an owned copy, since the viewed bytes need not outlive the call.
  state_->applied.emplace_back(data);
  state_->calls.push_back("Apply");
  if (state_->apply_answers.empty()) return ConfigurationResult{true, ""};
  // The answer is moved out before pop_front destroys its slot. With one refusal queued, the first
  // call is refused and the second accepted.
  Expected<ConfigurationResult> answer = std::move(state_->apply_answers.front());
  state_->apply_answers.pop_front();
  return answer;
}

Expected<ConfigurationResult> FakeConfigService::ConfigurationDelete(const std::string& kind,
                                                                     const std::string& id) {
  state_->deleted.push_back(kind + "/" + id);
  state_->calls.push_back("Delete " + kind + "/" + id);
  if (state_->delete_answers.empty()) return ConfigurationResult{true, ""};
  Expected<ConfigurationResult> answer = std::move(state_->delete_answers.front());
  state_->delete_answers.pop_front();
  return answer;
}

Expected<ConnectionReport> FakeConfigService::ConnectionValidate(const std::string& kind,
                                                                 const std::string& id) {
  const std::string key = kind + "/" + id;
  state_->calls.push_back("Verify " + key);
  auto it = state_->verified.find(key);
  if (it == state_->verified.end()) return NotScripted("ConnectionValidate of " + key);
  return it->second;
}

}  // namespace loom::test
