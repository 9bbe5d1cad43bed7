/*
 * Splits a fetch into three outcomes, so that callers can tell an absent configuration from a
 * failed call: text, nullopt or an error.
 */
#include "client/stored_configuration.h"

#include "client/call_error.h"

namespace loom {

Expected<std::optional<std::string>> FindStoredConfiguration(ConfigService& service, const std::string& kind,
                                                             const std::string& id) {
  Expected<std::string> document = service.ConfigurationGet(kind, id);
  if (!document) {
    // Checked before the general return, which would make absence an error.
    if (document.error().code == kNotFoundCode) return std::optional<std::string>();
    return Unexpected(std::move(document.error()));
  }
  // No document is empty text: an empty item holds nothing.
  if (document->empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(*document));
}

}  // namespace loom
