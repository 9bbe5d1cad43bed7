#pragma once

// The stage between validation and the first call to the platform: every
// reference to a secret in the selected documents is resolved, all or
// nothing, and each document is validated again with the values read. What
// is read stays in memory: it is sent, never written, printed or reported.

#include <string>
#include <vector>

#include "batch/validation_pass.h"
#include "configuration/references/document_references.h"
#include "util/expected.h"

namespace loom {

/// Resolves the references of every document of `paths` that `validated`
/// holds, with variables from `lookup` and "file:" paths inside
/// `reference_root` (the -d folder; each document's own folder when empty).
/// The documents as they are to be sent, and the values read, go into
/// `validated`. On any failure nothing is kept: the error lists every
/// reference that failed (path, field, reference and why), never a value.
Expected<void> ResolveValidatedReferences(const std::vector<std::string>& paths, const std::string& version,
                                          const std::string& reference_root, ValidatedFiles& validated,
                                          const SecretLookup& lookup = &SecretFromEnvironment);

/// `text` with every value that the resolution read masked, for a message
/// that may quote what was sent, such as the platform's refusal.
std::string MaskResolvedSecrets(const ValidatedFiles& validated, std::string text);

}  // namespace loom
