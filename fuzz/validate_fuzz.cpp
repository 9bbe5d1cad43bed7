// The path `loom validate` takes for each file: one parse, the header read,
// then (unless the document is a project) the strict decode, the credentials
// decode of a connector and the rule walk. Validation never fails, so every
// problem it finds must come back with a location and a message.

#include "configuration/initialise.h"
#include "configuration/object/config_info.h"
#include "configuration/object/definition.h"
#include "configuration/validation/validate.h"
#include "fuzz_check.h"
#include "json/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (loom::Initialise(), true);
  (void)initialised;
  loom::JsonDocument document(loom::fuzz::AsText(data, size));
  auto info = loom::GetInfo(document);
  if (!info || info->Kind == "Project") return 0;
  for (const auto& [location, message] : loom::Validate(document, loom::kSpecVersionV1)) {
    loom::fuzz::Check(!location.empty() && !message.empty(), "every problem has a location and a message");
  }
  return 0;
}
