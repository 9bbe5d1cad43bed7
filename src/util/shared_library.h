#pragma once

// Functions taken from a shared object opened with dlopen, for the libraries
// loom loads only when a command needs them.

#include <dlfcn.h>

namespace loom {

/// Sets `function` to the symbol `name` of `library` (a dlopen handle);
/// returns whether the library has it.
template <class Function>
bool ResolveSymbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace loom
