#include "settings/settings_collector.h"

#include "settings/settings_limits.h"

namespace loom {

Expected<void> SettingsCollector::Charge(size_t bytes) {
  // Replaced keys still count: the bound is on the work, not only the result.
  if (bytes > kSettingsMaxBytes - bytes_) return Unexpected(SettingsSizeReason());
  bytes_ += bytes;
  return Ok();
}

Expected<void> SettingsCollector::Put(std::string key, std::string value) {
  TRY(Charge(key.size() + value.size()));
  map_.insert_or_assign(std::move(key), std::move(value));
  return Ok();
}

}  // namespace loom
