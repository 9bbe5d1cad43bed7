#pragma once

// The figure a benchmark reports from its rounds: the median, which one
// round disturbed by the rest of the machine cannot move far.

#include <algorithm>
#include <vector>

namespace loom::bench {

/// The middle value of `values` (the upper one of an even count); `values` must not be empty.
template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace loom::bench
