#pragma once

// The references to secrets of one document: where they stand, whether
// they may stand there, and the document with each resolved, for sending.
// A reference may stand for a connector's whole "configuration" payload
// (the secret is then the credentials record as JSON text) or for the value
// of a field that the library's credentials record declares secure; it is
// refused anywhere else.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/references/secret_reference.h"
#include "record/walk_state.h"

namespace loom {

/// One reference of a document.
struct ReferencePlace {
  /// The field as the document's keys name it: "spec.configuration" for the
  /// whole payload, "spec.configuration.apiKey" for a field of the credentials.
  std::string field;
  SecretReference reference;
};

/// What the references of one document are, before anything is read.
struct DocumentReferences {
  /// The well-formed references, in the order of the document.
  std::vector<ReferencePlace> places;
  /// Where a reference may not stand or breaks a rule, and (when literals
  /// are refused) where a secure field holds a literal value: location to message.
  ValidationResult problems;
  /// The places whose checks are left until their references are resolved.
  ValidationResult notes;
};

/// Finds the references of the document `text` (of any kind). With
/// `require_references`, every secure field of a connector's credentials
/// that holds a literal value is a problem.
DocumentReferences ScanReferences(std::string_view text, const ReferenceFolders& folders,
                                  bool require_references = false);

/// Whether the document `text` may hold references or escaped values: a
/// quick look that leaves most documents out of a scan.
bool MayHoldReferences(std::string_view text);

/// Reads the secret a variable's name stands for, or nothing when unset.
using SecretLookup = std::function<std::optional<std::string>(const std::string&)>;

/// A reference that could not be resolved, and why.
struct ReferenceFailure {
  std::string field;
  std::string reference;
  std::string reason;
};

/// A document with every reference replaced by what it names, and "$${"
/// escapes undone.
struct ResolvedDocument {
  /// The document as sent: only the referenced values differ from the text read.
  std::string text;
  /// Every value read, every secure value of a whole payload read, and the
  /// payloads' Base64 forms: what no message may show.
  std::vector<std::string> secrets;
  /// The references that could not be resolved; `text` is empty when there is one.
  std::vector<ReferenceFailure> failures;
};

/// Resolves the references of the document `text`.
ResolvedDocument ResolveReferences(std::string_view text, const ReferenceFolders& folders,
                                   const SecretLookup& lookup);

/// A stored document whose secrets are replaced by references.
struct ReferencedDocument {
  std::string text;
  /// The variables its references name, in the order of the document.
  std::vector<std::string> variables;
};

/// The variable a backup names for secure field `field` ("apiKey",
/// "applePay.appleMerchantPrivateKey") of configuration `kind`/`id`:
/// LOOM_SECRET_<KIND>_<ID>_<FIELD>, upper case, anything but a letter or a
/// digit written as "_".
std::string BackupVariableName(std::string_view kind, std::string_view id, std::string_view field);

/// The connector document `text` with every secure field of its credentials
/// that holds a value replaced by "${env:NAME}", NAME as BackupVariableName
/// gives it; any other document as it is.
ReferencedDocument ReplaceSecretsWithReferences(std::string_view text, std::string_view kind,
                                                std::string_view id);

/// `text` with every occurrence of each of `secrets` replaced by "(secret)".
std::string MaskSecretValues(std::string text, const std::vector<std::string>& secrets);

}  // namespace loom
