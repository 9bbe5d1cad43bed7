#pragma once

// What travels with every API call besides its request: the credentials as
// call metadata, and the caller's per-call options.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loom {

/// The outgoing metadata of a call, sent as request headers, in order.
struct CallContext {
  std::vector<std::pair<std::string, std::string>> metadata;
};

/// Per-call options passed through to the call; the defaults are those of a
/// plain call: no deadline, fail at once when the endpoint cannot be reached.
struct CallOptions {
  /// How long the call may take; none means it may wait as long as the
  /// connection layer lets it.
  std::optional<std::chrono::milliseconds> timeout;
  /// Wait for the connection to come up instead of failing when it is down.
  bool wait_for_ready = false;
};

}  // namespace loom
