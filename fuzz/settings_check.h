#pragma once

// What every settings harness checks of a parsed settings file: the keys are
// folded to lower case, as the case-insensitive lookup expects them.

#include "fuzz_check.h"
#include "settings/settings_map.h"
#include "util/expected.h"

namespace loom::fuzz {

/// Checks the keys of a successful parse; a failed parse is a fine outcome.
inline void CheckSettings(const Expected<SettingsMap>& settings) {
  if (!settings) {
    Check(!settings.error().message.empty(), "a failed parse says why");
    return;
  }
  for (const auto& [key, value] : *settings) {
    for (char c : key) Check(c < 'A' || c > 'Z', "settings keys are folded to lower case");
  }
}

}  // namespace loom::fuzz
