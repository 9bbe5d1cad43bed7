#pragma once

// What the harnesses share. Each harness file defines the libFuzzer entry
// point for one reader or writer; a property that does not hold aborts the
// process, which libFuzzer records as a crash and the replay test as a failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

/// Runs one input through the harness; libFuzzer and the replay main call it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace loom::fuzz {

/// The input bytes as text (libFuzzer passes a null pointer for empty input).
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

/// Aborts with `property` on standard error unless `holds`.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

}  // namespace loom::fuzz
