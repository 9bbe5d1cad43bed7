#pragma once

// The number of threads of a pass that reads and validates files: the
// --jobs flag's text, or by default the cores this process may run on.

#include <string_view>

#include "util/expected.h"

namespace loom {

/// The number of cores this process may run on (at least one): a run pinned
/// to one core gets one thread.
unsigned AvailableCores();

/// The threads that `text` (--jobs) asks for: a whole number of at least
/// one, or when empty the number of cores the process may run on.
Expected<unsigned> ParseJobs(std::string_view text);

}  // namespace loom
