#pragma once

// The text that names a secret instead of holding it: "${env:NAME}" for a
// variable of the environment, "${file:PATH}" for a file beside the
// document. A reference may stand for a connector's whole credentials
// payload or for the value of one secure field of its credentials record;
// it is resolved only when loom talks to the platform, and what it resolves
// to is never written anywhere. "$${" at the start of a secure value writes
// a literal "${".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "util/expected.h"

namespace loom {

/// What every variable a reference names starts with, so that a document
/// cannot forward the rest of the environment (tokens, CI secrets) to the platform.
inline constexpr std::string_view kSecretVariablePrefix = "LOOM_SECRET_";

/// The most bytes a referenced file may hold.
inline constexpr size_t kMaxSecretFileBytes = size_t{64} << 10;

/// A reference to a secret, as a document writes it.
struct SecretReference {
  enum class Source { kEnvironment, kFile };
  Source source = Source::kEnvironment;
  /// The variable's name, or the file's path relative to the document's folder.
  std::string target;
  /// The reference as written ("${env:LOOM_SECRET_KEY}").
  std::string text;
};

/// A secure value as written: a literal (its "$${" escape undone) or a reference.
using SecretValue = std::variant<std::string, SecretReference>;

/// Whether `text` is meant as a reference, well formed or not: it starts
/// with "${". Base64 never holds a "$", so no payload is taken for one.
bool LooksLikeReference(std::string_view text);

/// Whether `text` starts as a reference does ("${env:" or "${file:"); such
/// a text is refused wherever a reference may not stand.
bool StartsAsReference(std::string_view text);

/// Reads a value that may be a reference. A text that starts with "${" must
/// be a well-formed reference whose variable name or path passes the rules
/// below; any other text is a literal, with one "$" of a leading "$${" removed.
Expected<SecretValue> ParseSecretValue(std::string_view text);

/// The folders a document's "file:" references are read against.
struct ReferenceFolders {
  /// The folder of the document, which paths are relative to.
  std::string document_folder = ".";
  /// The folder every referenced file must stay inside: the one selected
  /// with -d, or the document's own folder.
  std::string root = ".";
};

/// The folders of the document at `path`: `selected_dir` (the -d folder)
/// as the root, or the document's folder when none was selected.
ReferenceFolders FoldersOf(std::string_view path, std::string_view selected_dir);

/// Checks a "file:" path without reading anything: relative, and inside
/// the root as written (links are followed when the file is read).
Expected<void> CheckReferencePath(std::string_view path, const ReferenceFolders& folders);

/// The variable `name` of this process's environment, or nothing when it is unset.
std::optional<std::string> SecretFromEnvironment(const std::string& name);

/// Reads what `reference` names: the variable through `lookup`, or the file
/// with the bounded reader, once its path, links resolved, is known to stay
/// inside the root; one trailing line end is removed. An unset variable,
/// an empty value, a missing, unreadable or oversized file, a device or a
/// pipe is refused. Messages name the reference, never what it holds.
Expected<std::string> ReadSecret(const SecretReference& reference, const ReferenceFolders& folders,
                                 const std::function<std::optional<std::string>(const std::string&)>& lookup);

}  // namespace loom
