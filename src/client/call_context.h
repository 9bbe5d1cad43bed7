#pragma once

// What travels with every API call besides its request: the credentials as
// call metadata, the call's deadline, and the caller's per-call options.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace loom {

/// The outgoing metadata of a call, sent as request headers, in order, and
/// how long the call may wait for its answer.
struct CallContext {
  std::vector<std::pair<std::string, std::string>> metadata;
  /// Counted from the moment each call starts, so that every call of a
  /// command gets the whole of it; zero waits without limit.
  std::chrono::nanoseconds timeout{0};
};

/// Per-call options passed through to the call; the default is that of a
/// plain call: fail at once when the endpoint cannot be reached.
struct CallOptions {
  /// Wait for the connection to come up instead of failing when it is down.
  bool wait_for_ready = false;
};

}  // namespace loom
