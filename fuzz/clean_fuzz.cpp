// The path `loom clean` takes for each file, compact and indented. Cleaning
// is a fixed point: a cleaned document cleans again without change to the
// same text, and the indented and compact forms clean to each other.

#include "configuration/initialise.h"
#include "configuration/object/config_info.h"
#include "configuration/object/definition.h"
#include "configuration/rewriting/clean.h"
#include "fuzz_check.h"

using loom::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = (loom::Initialise(), true);
  (void)initialised;
  const std::string_view bytes = loom::fuzz::AsText(data, size);
  auto info = loom::GetInfo(bytes);
  if (!info || info->Kind == "Project") return 0;

  auto compact = loom::Clean(bytes, loom::kSpecVersionV1, false);
  auto pretty = loom::Clean(bytes, loom::kSpecVersionV1, true);
  Check(compact.has_value() == pretty.has_value(), "both forms clean, or neither does");
  if (!compact) return 0;

  for (const auto* first : {&*compact, &*pretty}) {
    const bool indented = first == &*pretty;
    auto second = loom::Clean(first->output, loom::kSpecVersionV1, indented);
    Check(second.has_value(), "a cleaned document cleans again");
    Check(!second->modified, "a second clean reports no change");
    Check(second->output == first->output, "a second clean writes the same text");
  }
  auto compacted = loom::Clean(pretty->output, loom::kSpecVersionV1, false);
  Check(compacted.has_value() && compacted->output == compact->output,
        "the indented form cleans to the compact form");
  return 0;
}
