// The global settings of kGlobalSettings made into the root's flags and the
// manual's entries: each row gives its flag, its variable in ENVIRONMENT and
// its key in FILES, so that none is left out of one of them.

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/value_completion.h"
#include "cmd/command_rows.h"
#include "settings/settings_format.h"

namespace loom {
namespace {

PageEntry HomeEntry() {
  return {"HOME", "the home directory, searched for a settings file after the working directory"};
}

// The manual's entry of a setting's variable: what it holds, its flag, that
// the flag wins and --config-file switches the variables off, then its note.
PageEntry EnvironmentEntry(const GlobalSetting& setting) {
  std::string text = std::string(setting.holds) + " (--" + setting.flag +
                     "), unless the flag is given; not read when --" + kConfigFileSetting.flag + " is given";
  if (*setting.note != '\0') text.append("; ").append(setting.note);
  return {setting.env, std::move(text)};
}

// HOME and the variables of the settings that `online` commands read, in order of the names.
std::vector<PageEntry> Environment(bool online) {
  std::vector<PageEntry> environment{HomeEntry()};
  for (const GlobalSetting* setting : kGlobalSettings) {
    if (*setting->env != '\0' && (online || setting->offline))
      environment.push_back(EnvironmentEntry(*setting));
  }
  std::sort(environment.begin(), environment.end(),
            [](const PageEntry& a, const PageEntry& b) { return a.term < b.term; });
  return environment;
}

}  // namespace

std::vector<Flag> GlobalFlags(GlobalOptions& global) {
  std::vector<Flag> flags;
  for (const GlobalSetting* setting : kGlobalSettings) {
    Flag flag = setting->count != nullptr
                    ? BoundFlag(setting->flag, 0, IntTarget{&(global.*setting->count), 1, kMaxParallelism},
                                setting->help)
                    : BoundFlag(setting->flag, 0, &(global.*setting->text), setting->help);
    flags.push_back(setting->type == SettingType::kFile ? Completing(std::move(flag), Files())
                                                        : std::move(flag));
  }
  return flags;
}

std::vector<PageEntry> SettingsEnvironment() { return Environment(false); }

std::vector<PageEntry> OnlineEnvironment() { return Environment(true); }

PageEntry SettingsFileEntry() {
  std::string keys;
  for (const GlobalSetting* setting : kGlobalSettings) {
    if (*setting->key != '\0') keys.append(keys.empty() ? "" : ", ").append(setting->key);
  }
  std::string types;
  for (std::string_view type : kSettingsExtensions) types.append(types.empty() ? "" : ", ").append(type);
  return {"./.loom.TYPE, $HOME/.loom.TYPE", "the settings file (" + keys + "): the first found of TYPE " +
                                                types +
                                                ", in the working directory, then in the home directory; --" +
                                                kConfigFileSetting.flag + " names another"};
}

}  // namespace loom
