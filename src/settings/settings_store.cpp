#include "settings/settings_store.h"

#include <utility>

#include "settings/settings_text.h"

namespace loom {

SettingsStore::SettingsStore(SettingsMap values, bool use_env, EnvLookup env)
    : values_(std::move(values)), use_env_(use_env), env_(std::move(env)) {}

std::string SettingsStore::Lookup(std::string_view key) const {
  if (use_env_ && env_) {
    std::optional<std::string> from_env = env_(SettingsEnvName(key));
    if (from_env && !from_env->empty()) return *from_env;
  }
  auto it = values_.find(FoldSettingsKey(key));
  return it == values_.end() ? "" : it->second;
}

}  // namespace loom
