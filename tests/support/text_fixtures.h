#pragma once

// Builders for large or deeply nested text fixtures.

#include <initializer_list>
#include <string>
#include <string_view>

namespace loom::test {

/// `part` written `times` times.
inline std::string Repeat(std::string_view part, size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) out += part;
  return out;
}

/// The pieces one after the other.
inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

/// YAML settings of ten mappings, each holding ten aliases of the one before:
/// written out, a few hundred bytes would give ten billion values. Its fifth
/// line is the first to repeat more than 100,000.
inline std::string YamlAliasBomb() {
  std::string out = "a0: &a0 {k0: v, k1: v, k2: v, k3: v, k4: v, k5: v, k6: v, k7: v, k8: v, k9: v}\n";
  for (int level = 1; level < 10; ++level) {
    std::string before = std::to_string(level - 1);
    std::string name = std::to_string(level);
    out += Join({"a", name, ": &a", name, " {"});
    for (int k = 0; k < 10; ++k) out += Join({k ? ", k" : "k", std::to_string(k), ": *a", before});
    out += "}\n";
  }
  return out;
}

}  // namespace loom::test
