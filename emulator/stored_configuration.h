#pragma once

#include <string>

namespace loom::emulator {

/// One stored configuration document and what listings show of it.
struct StoredConfiguration {
  std::string Kind;
  std::string ID;
  std::string Description;
  bool Disabled = false;
  /// The document exactly as applied.
  std::string Document;
};

}  // namespace loom::emulator
