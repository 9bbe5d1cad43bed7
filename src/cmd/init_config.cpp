#include "cmd/init_config.h"

namespace loom {

void initConfig() {}

std::string SettingsLookup(const std::string& key) {
  (void)key;
  return "";
}

}  // namespace loom
