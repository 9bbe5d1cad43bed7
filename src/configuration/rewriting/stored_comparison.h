#pragma once

// Comparing a local document with the configuration stored under its kind
// and name, in the form a reviewer reads. Both sides are written by the
// cleaning writer and indented, so key order, spacing, number notation and
// escapes do not count as changes. A connector's credentials payload is
// decoded into its library's record and shown as an object, so that changed
// credential fields show. Every field that a field table declares secure,
// in a credentials record or in a document's body (a Slack access token), is
// replaced by a mask that tells only whether it changed, and a payload that
// does not decode is replaced as a whole. No secret value leaves this
// comparison.

#include <optional>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// A secure field whose value is the same on both sides (shown on both).
inline constexpr std::string_view kSecretUnchanged = "(secret: unchanged)";
/// A secure field of the local document that differs from the stored one, or is new.
inline constexpr std::string_view kSecretChanged = "(secret: changed)";
/// A secure field of the stored configuration that the local document changes or drops.
inline constexpr std::string_view kSecretStored = "(secret)";
/// An opaque payload equal on both sides (shown on both).
inline constexpr std::string_view kCredentialsUnchanged = "(credentials: unchanged)";
/// The local side of an opaque payload that differs from the stored one, or is new.
inline constexpr std::string_view kCredentialsChanged = "(credentials: changed)";
/// The stored side of an opaque payload that the local document changes.
inline constexpr std::string_view kCredentialsStored = "(credentials)";

/// Both sides of a comparison as shown: indented by two spaces, masked, each
/// ending with a line feed.
struct StoredComparison {
  /// Whether a configuration of the document's kind and name is stored.
  bool stored = false;
  /// The stored configuration; empty when none is stored.
  std::string before;
  /// The local document.
  std::string after;

  /// Whether applying the document would change the project.
  bool Differs() const { return !stored || before != after; }
};

/// Compares the local document `local` with the stored document text
/// `stored` (nullopt when nothing is stored). Either side must be one JSON
/// document of a registered kind (Initialise must have run); otherwise the
/// decoding error is returned. A credentials payload is decoded as cleaning
/// decodes it (keys its record does not have are dropped); it is compared as
/// opaque bytes when either side's payload does not decode, or names no
/// library.
Expected<StoredComparison> CompareWithStored(const std::optional<std::string_view>& stored,
                                             std::string_view local);

/// The stored document text `stored` against nothing, as deleting it would
/// change the project: `before` shows it as a comparison shows a stored side
/// (every secure field as kSecretStored, a payload that does not decode as
/// kCredentialsStored), `after` is empty. The document must be of a
/// registered kind; otherwise the decoding error is returned.
Expected<StoredComparison> CompareRemoved(std::string_view stored);

}  // namespace loom
