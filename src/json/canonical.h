#pragma once

// The canonical form of a JSON value: compact, with the members of every
// object in ascending byte order of their keys and numbers in one notation.
// Two values mean the same document exactly when their canonical forms are
// equal, whatever their white space, key order or number notation.

#include <string>

#include "json/document.h"

namespace loom {

/// Writes `value` in canonical form. Of duplicate keys the last one counts, as
/// it does when documents are decoded. Walks the value without recursion.
std::string CanonicalJson(const JsonValue& value);

/// Whether `a` and `b` have the same canonical form.
bool SameCanonicalJson(const JsonValue& a, const JsonValue& b);

}  // namespace loom
