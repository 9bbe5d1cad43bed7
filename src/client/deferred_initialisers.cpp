#include "client/deferred_initialisers.h"

#include <mutex>

// Bounds of the set-aside initialiser table, placed by the linker script. In a
// program linked without it both stay null (weak and undefined), and the
// table is empty.
using Initialiser = void (*)();
extern "C" {
extern const Initialiser loom_deferred_init_begin[] __attribute__((weak, visibility("hidden")));
extern const Initialiser loom_deferred_init_end[] __attribute__((weak, visibility("hidden")));
}

namespace loom {

void RunDeferredInitialisers() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (loom_deferred_init_begin == nullptr || loom_deferred_init_end == nullptr) return;
    for (const Initialiser* entry = loom_deferred_init_begin; entry != loom_deferred_init_end; ++entry) {
      (*entry)();
    }
  });
}

}  // namespace loom
