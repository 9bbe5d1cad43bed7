#pragma once

// Documents for the benchmarks that store or validate configurations: every
// template that `loom generate` offers, connectors included, taken in turn
// and each given a name of its own.

#include <string>
#include <vector>

namespace loom::bench {

/// `count` valid, compact documents cycling through every template, the n-th
/// named "<template>-<n>". Exits the benchmark if a template cannot be made.
std::vector<std::string> TemplateCorpus(int count);

/// The n-th document of `TemplateCorpus`, made alone so that a corpus of a
/// million documents need not be held in memory.
std::string TemplateDocument(int n);

/// The n-th document of a corpus that is half connectors: even n a connector
/// whose credentials are Base64 text, odd n any other kind, each 450 to 1,000
/// bytes long (a description makes up the difference), named as
/// `TemplateDocument` names them.
std::string HalfConnectorDocument(int n);

}  // namespace loom::bench
