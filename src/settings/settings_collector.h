#pragma once

#include <cstddef>
#include <string>

#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom {

/// Gathers the flattened keys of a settings file within kSettingsMaxBytes.
/// Every reader puts its keys through one of these, so no file shape (a long
/// section or block name over many keys, say) can make the result outgrow the
/// bound.
class SettingsCollector {
 public:
  /// Sets `key` to `value`, a later key replacing an earlier one. Fails with
  /// SettingsSizeReason() once the keys and values put pass the bound.
  Expected<void> Put(std::string key, std::string value);

  /// Counts `bytes` more against the bound, for text a reader keeps besides
  /// the keys and values put; fails as Put does.
  Expected<void> Charge(size_t bytes);

  /// The keys put so far.
  SettingsMap Take() && { return std::move(map_); }

 private:
  SettingsMap map_;
  size_t bytes_ = 0;
};

}  // namespace loom
