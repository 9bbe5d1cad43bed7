#include "batch/resolve_references.h"

#include <cctype>

#include "configuration/validation/validate.h"
#include "json/document.h"
#include "util/file_io.h"
#include "util/sha256.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr std::string_view kHeading =
    "the references to secrets could not be resolved; nothing has been sent to the platform:";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view LastStep(std::string_view path) {
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

// The reference a finding of the resolved document is told under: the one
// of the field it is about, else the document's first (the whole payload,
// whose record holds every field).
const ReferencePlace& PlaceOf(const std::vector<ReferencePlace>& places, std::string_view location) {
  for (const ReferencePlace& place : places) {
    if (Lower(LastStep(place.field)) == Lower(LastStep(location))) return place;
  }
  return places.front();
}

// The text validated for file `index`: kept, or read again and checked by its digest.
Expected<std::string> ValidatedText(const std::string& path, size_t index, const ValidatedFiles& validated) {
  if (!validated.digested[index]) return validated.checks[index];
  Expected<std::string> bytes = ReadWholeFile(path, kDocumentFile);
  if (!bytes) return Unexpected(BatchFileError("read", path, bytes.error().message));
  if (Sha256Hex(*bytes) != validated.checks[index]) {
    return Unexpected(BatchFileError("resolve", path, "file changed after it was validated"));
  }
  return std::move(*bytes);
}

}  // namespace

Expected<void> ResolveValidatedReferences(const std::vector<std::string>& paths, const std::string& version,
                                          const std::string& reference_root, ValidatedFiles& validated,
                                          const SecretLookup& lookup) {
  std::map<size_t, std::string> resolved;
  std::vector<std::string> secrets;
  std::string failures;
  auto fail = [&](const std::string& path, const std::string& field, const std::string& reference,
                  const std::string& reason) {
    // One line per reference, indented by spaces: the error line shows a tab spelled out.
    failures.append("\n  ")
        .append(VisibleText(path))
        .append(": ")
        .append(VisibleText(field))
        .append(" ")
        .append(VisibleText(reference))
        .append(": ")
        .append(VisibleText(reason));
  };
  for (size_t i = 0; i < paths.size(); ++i) {
    // Without a "${" in its text or payload, as its validation found, a
    // document has nothing to resolve and is sent as validated.
    if (!validated.may_hold_references[i]) continue;
    TRY_ASSIGN(std::string text, ValidatedText(paths[i], i, validated));
    const ReferenceFolders folders = FoldersOf(paths[i], reference_root);
    ResolvedDocument document = ResolveReferences(text, folders, lookup);
    for (const ReferenceFailure& failure : document.failures) {
      fail(paths[i], failure.field, failure.reference, failure.reason);
    }
    if (!document.failures.empty() || document.text == text) continue;
    // The values read are checked as the document's own would be.
    const JsonDocument parsed(document.text);
    const ValidationResult problems = ValidateDocument(parsed, version, {.enabled = false}).problems;
    if (!problems.empty()) {
      const std::vector<ReferencePlace> places = ScanReferences(text, folders).places;
      for (const auto& [location, message] : problems) {
        const std::string reason = "with the value read, " + location + " - " + message;
        if (places.empty()) {
          fail(paths[i], "spec.configuration", "($${ escape)", MaskSecretValues(reason, document.secrets));
        } else {
          const ReferencePlace& place = PlaceOf(places, location);
          fail(paths[i], place.field, place.reference.text, MaskSecretValues(reason, document.secrets));
        }
      }
      continue;
    }
    resolved.emplace(i, std::move(document.text));
    for (std::string& secret : document.secrets) secrets.push_back(std::move(secret));
  }
  if (!failures.empty()) return Unexpected(std::string(kHeading) + failures);
  validated.resolved = std::move(resolved);
  validated.secrets = std::move(secrets);
  return Ok();
}

std::string MaskResolvedSecrets(const ValidatedFiles& validated, std::string text) {
  return MaskSecretValues(std::move(text), validated.secrets);
}

}  // namespace loom
