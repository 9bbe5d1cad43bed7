#pragma once

// The number of threads of a pass that reads and validates files: what
// --jobs asks for, or by default the cores this process may use.

namespace loom {

/// The number of cores this process may use (at least one): those it may
/// run on, and no more than its control group's CPU quota allows, so that a
/// run pinned to one core, or a container given two, starts that many threads.
unsigned AvailableCores();

/// The threads of a pass given `jobs` (--jobs): that many when above 0, else
/// AvailableCores().
unsigned PassThreads(int jobs);

}  // namespace loom
