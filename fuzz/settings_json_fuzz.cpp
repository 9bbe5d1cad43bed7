// The JSON settings reader, on the bytes of a settings file.

#include "settings/json_settings.h"
#include "settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  loom::fuzz::CheckSettings(loom::ParseJsonSettings(loom::fuzz::AsText(data, size)));
  return 0;
}
