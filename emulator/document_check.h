#pragma once

// What the emulator makes of an applied document: the project's own
// validation decides whether it is stored, and its header says under which
// kind and ID.

#include <string>
#include <string_view>

#include "config_store.h"

namespace loom::emulator {

/// The outcome of checking one applied document.
struct CheckedDocument {
  /// Empty when the document is valid; else a message naming every problem.
  std::string Problems;
  /// What would be stored, filled when the document is valid.
  StoredConfiguration Item;
};

/// Validates `data` as a "v1" document and reads its kind, name, description
/// and disabled flag. Never fails: any byte sequence yields a result. The
/// built-in kinds must have been registered (Initialise) first.
CheckedDocument CheckDocument(std::string_view data);

}  // namespace loom::emulator
