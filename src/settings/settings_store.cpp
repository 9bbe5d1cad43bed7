/*
 * Answers lookups from the environment first, then from the file's map. Both public methods go
 * through FromEnv and the same folded key, so the file is named exactly when Lookup would take a
 * non-empty value from it.
 */
#include "settings/settings_store.h"

#include <utility>

#include "settings/settings_text.h"

namespace loom {

SettingsStore::SettingsStore(SettingsMap values, bool use_env, EnvLookup env,
                             std::string working_directory_file)
    : values_(std::move(values)),
      use_env_(use_env),
      env_(std::move(env)),
      working_directory_file_(std::move(working_directory_file)) {}

std::optional<std::string> SettingsStore::FromEnv(std::string_view key) const {
  // Calling an empty std::function throws, so a store without one must stop here.
  if (!use_env_ || !env_) return std::nullopt;
  std::optional<std::string> from_env = env_(SettingsEnvName(key));
  // A variable set to "" counts as unset and cannot blank the file's value.
  if (!from_env || from_env->empty()) return std::nullopt;
  return from_env;
}

std::string SettingsStore::Lookup(std::string_view key) const {
  if (std::optional<std::string> from_env = FromEnv(key)) return *from_env;
  auto it = values_.find(FoldSettingsKey(key));
  return it == values_.end() ? "" : it->second;
}

std::string SettingsStore::WorkingDirectoryFileOf(std::string_view key) const {
  if (working_directory_file_.empty() || FromEnv(key)) return "";
  auto it = values_.find(FoldSettingsKey(key));
  return it == values_.end() || it->second.empty() ? "" : working_directory_file_;
}

}  // namespace loom
