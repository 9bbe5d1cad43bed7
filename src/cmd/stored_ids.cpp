/*
 * Looks up the IDs stored for a kind, as candidates for the caller. Failures of the settings, the
 * connection or the listing call give an empty list instead of an error.
 */
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"

namespace loom {

std::vector<std::string> StoredIdCandidates(const RunContext& context, const std::string& kind,
                                            const ConfigServiceOpener& open_service) {
  if (kind.empty() || IsProjectKind(kind)) return {};
  Expected<Details> details = InvocationDetails(context);
  // Without credentials the platform would only refuse: no call is made.
  if (!details || details->ProjectID.empty() || details->AccessToken.empty()) return {};
  // Caps the wait at kStoredIdsTimeout: a zero or longer timeout is replaced, while a shorter one
  // is kept.
  if (details->RequestTimeout == std::chrono::nanoseconds::zero() ||
      details->RequestTimeout > kStoredIdsTimeout)
    details->RequestTimeout = kStoredIdsTimeout;
  Expected<std::unique_ptr<ConfigService>> service = open_service(*details);
  if (!service) return {};
  Expected<std::vector<ConfigurationListItem>> items = (*service)->ConfigurationList(kind, "");
  if (!items) return {};
  std::vector<std::string> ids;
  for (const ConfigurationListItem& item : *items) ids.push_back(item.ID);
  return ids;
}

}  // namespace loom
