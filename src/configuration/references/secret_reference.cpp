/*
 * Tells literals from references in secure values, and reads the secret a reference names from a
 * variable or a file. ParseSecretValue settles the form and the variable's name, and
 * CheckReferencePath judges a file path as text, so both can run before anything is read.
 * ReadSecret then fetches the value; for a file it repeats the path check and also compares the
 * real paths with links resolved. FoldersOf supplies the two folders these checks use: the one
 * paths start from and the one they must stay in.
 */
#include "configuration/references/secret_reference.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "util/clean_path.h"
#include "util/file_io.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr std::string_view kEnvironmentStart = "${env:";
constexpr std::string_view kFileStart = "${file:";

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

Expected<void> CheckVariableName(std::string_view name) {
  // The strict size comparison demands at least one character after the prefix. Requiring the
  // prefix keeps a document from naming unrelated environment variables.
  bool plain = name.size() > kSecretVariablePrefix.size() && name.starts_with(kSecretVariablePrefix);
  for (char c : name) plain = plain && IsNameCharacter(c);
  if (!plain) {
    return Unexpected("a reference names a variable " + std::string(kSecretVariablePrefix) +
                      " followed by letters, digits or underscores, not " + QuoteText(name));
  }
  return Ok();
}

// `path` inside `root`, both cleaned the same way; "." holds every relative path that does not go up.
bool Inside(const std::string& path, const std::string& root) {
  if (root == ".") return path != ".." && !path.starts_with("../") && !path.starts_with("/");
  // The general test below would look for "//" here and miss paths under the root.
  if (root == "/") return path.starts_with("/");
  // The added slash keeps "/a/bc" from passing as inside "/a/b".
  return path == root || path.starts_with(root + "/");
}

std::string Joined(const SecretReference& reference, const ReferenceFolders& folders) {
  // Joins the same way as CheckReferencePath, so the path opened is the path that was checked.
  return CleanPath(folders.document_folder + "/" + reference.target);
}

// The real path of `path`, links resolved, or the system's reason it has none.
Expected<std::string> RealPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which must be released with free.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) return Unexpected(OsErrorText("open", path, errno));
  return std::string(real.get());
}

Expected<std::string> ReadSecretFile(const SecretReference& reference, const ReferenceFolders& folders) {
  // Comes first so that a path refused as text never reaches the file system.
  TRY(CheckReferencePath(reference.target, folders));
  const std::string path = Joined(reference, folders);
  // The root is resolved too: if it is reached through a link, its unresolved form would not match
  // the file's real path.
  TRY_ASSIGN(std::string real_root, RealPath(folders.root));
  TRY_ASSIGN(std::string real_path, RealPath(path));
  if (!Inside(real_path, real_root)) {
    return Unexpected("file path " + QuoteText(reference.target) + " leads outside the folder " +
                      QuoteText(folders.root) + " once its links are followed");
  }
  // The path whose links were checked is the one read; no pipe, device or
  // oversized file is accepted.
  Expected<std::string> content = ReadWholeFile(real_path, ReadLimits{kMaxSecretFileBytes, false});
  if (!content) {
    // The reader's messages name the real path; the user wrote the other one.
    std::string message = content.error().message;
    // Searches for the path in its displayed form, and puts the user's path back in the same form.
    const std::string shown = VisibleText(real_path);
    if (size_t at = message.find(shown); at != std::string::npos)
      message.replace(at, shown.size(), VisibleText(path));
    return Unexpected(message);
  }
  return std::move(*content);
}

}  // namespace

std::optional<std::string> SecretFromEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // Unset gives nothing while set but empty gives an empty string, which lets ReadSecret report
  // the two differently.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool LooksLikeReference(std::string_view text) { return text.starts_with("${"); }

bool StartsAsReference(std::string_view text) {
  return text.starts_with(kEnvironmentStart) || text.starts_with(kFileStart);
}

Expected<SecretValue> ParseSecretValue(std::string_view text) {
  // Dropping the first "$" undoes the escape: "$${abc}" becomes the literal "${abc}".
  if (text.starts_with("$${")) return SecretValue(std::string(text.substr(1)));
  if (!LooksLikeReference(text)) return SecretValue(std::string(text));
  SecretReference reference;
  reference.text = std::string(text);
  std::string_view target;
  if (text.ends_with('}') && text.starts_with(kEnvironmentStart)) {
    reference.source = SecretReference::Source::kEnvironment;
    // For "${env:LOOM_SECRET_A}", 20 characters less 6 for the opening and 1 for the brace leave
    // the 13 of the name. An empty name gets this far and is refused by the check below.
    target = text.substr(kEnvironmentStart.size(), text.size() - kEnvironmentStart.size() - 1);
    TRY(CheckVariableName(target));
  } else if (text.ends_with('}') && text.starts_with(kFileStart) && text.size() > kFileStart.size() + 1) {
    reference.source = SecretReference::Source::kFile;
    target = text.substr(kFileStart.size(), text.size() - kFileStart.size() - 1);
    // The system calls take C strings and would stop at the NUL, opening a different path from the
    // one checked.
    if (target.find('\0') != std::string_view::npos)
      return Unexpected("a file path cannot hold a NUL character");
  } else {
    return Unexpected(
        "a value that starts with ${ must be a reference ${env:NAME} or ${file:PATH}; $${ writes a literal "
        "${");
  }
  reference.target = std::string(target);
  return SecretValue(std::move(reference));
}

ReferenceFolders FoldersOf(std::string_view path, std::string_view selected_dir) {
  ReferenceFolders folders;
  const size_t slash = path.rfind('/');
  // Keeps the slash in the cut, so a document at "/a.json" gets the folder "/" and not an empty
  // one.
  folders.document_folder = slash == std::string_view::npos ? "." : CleanPath(path.substr(0, slash + 1));
  // Without a selected directory, file references are confined to the document's own folder.
  folders.root = selected_dir.empty() ? folders.document_folder : CleanPath(selected_dir);
  return folders;
}

Expected<void> CheckReferencePath(std::string_view path, const ReferenceFolders& folders) {
  // Joining would otherwise quietly turn an absolute path into one below the document's folder.
  if (path.starts_with('/')) {
    return Unexpected("file path " + QuoteText(path) + " must be relative to the document's folder");
  }
  // With document folder "conf/a" and root "conf", "../k.txt" becomes "conf/k.txt" and passes,
  // while "../../k.txt" becomes "k.txt" and is refused.
  const std::string joined = CleanPath(folders.document_folder + "/" + std::string(path));
  if (!Inside(joined, CleanPath(folders.root))) {
    return Unexpected("file path " + QuoteText(path) + " leads outside the folder " +
                      QuoteText(folders.root));
  }
  return Ok();
}

Expected<std::string> ReadSecret(
    const SecretReference& reference, const ReferenceFolders& folders,
    const std::function<std::optional<std::string>(const std::string&)>& lookup) {
  std::string value;
  std::string what;
  if (reference.source == SecretReference::Source::kEnvironment) {
    std::optional<std::string> found = lookup(reference.target);
    if (!found) return Unexpected("variable " + reference.target + " is not set");
    value = std::move(*found);
    what = "variable " + reference.target;
  } else {
    TRY_ASSIGN(value, ReadSecretFile(reference, folders));
    // As an editor ends a file's last line.
    if (value.ends_with("\r\n")) {
      // Removes one line end at most, so "abc\n\n" keeps its first newline; CRLF is tested first
      // so that no "\r" is left behind.
      value.resize(value.size() - 2);
    } else if (value.ends_with('\n')) {
      value.pop_back();
    }
    what = "file " + QuoteText(reference.target);
  }
  // Runs after the trimming, so a file holding just a newline counts as empty. The message names
  // the source, never the value.
  if (value.empty()) return Unexpected(what + " is empty");
  return value;
}

}  // namespace loom
