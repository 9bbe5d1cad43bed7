/*
 * Finds the string tokens of a document that may hold secrets and rewrites them by byte range,
 * leaving the text around them as written. WalkDocument parses the document, decodes a connector's
 * Base64 payload and collects sites; scanning reports on those sites, resolving puts secrets into
 * them, and the backup path puts references there instead. Edits inside the payload are spliced
 * into its decoded text first, and the result is encoded again and spliced into the document as
 * one token. Masking works apart from this, on any text and a list of secrets.
 */
#include "configuration/references/document_references.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <utility>

#include "configuration/connectorconfig/library.h"
#include "json/base64.h"
#include "json/document.h"
#include "json/writer.h"
#include "record/read_context.h"

namespace loom {
namespace {

constexpr std::string_view kConnectorKind = "Connector";
// Leads the field name of each payload site; ReplaceSecretsWithReferences cuts it off again, so
// both must build on the same constant.
constexpr std::string_view kPayloadField = "spec.configuration";
constexpr std::string_view kPayloadLocation = "Definition.Spec.Configuration";
constexpr std::string_view kMisplaced =
    "a reference to a secret may stand only for a connector's configuration or a secure field of its "
    "credentials";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Text(const JsonValue& v) { return {v.GetString(), v.GetStringLength()}; }

// The member of object `v` the readers take for `key`: the last that spells it in any case.
const JsonValue* Member(const JsonValue& v, std::string_view key) {
  // Returning null for a non-object lets callers look inside "spec" without checking its type
  // first.
  if (!v.IsObject()) return nullptr;
  const JsonValue* found = nullptr;
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    if (Lower(Text(it->name)) == Lower(key)) found = &it->value;
  }
  return found;
}

// Where the string token that begins at `start` of `text` ends, past its closing quote.
size_t TokenEnd(std::string_view text, size_t start) {
  // Steps over a backslash together with the character after it, so an escaped quote does not end
  // the token: for "a\"b" with its quotes, starting at 0, the scan visits 1, 2, 4 and 5 and
  // returns 6.
  size_t i = start + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  // An unterminated token, or a skip past the last character, is clamped to the end of the text.
  return std::min(i + 1, text.size());
}

// A string value that holds, or may hold, a secret.
struct Site {
  // Named by the document's own keys, for reference places and failures; the location below uses
  // record names, for validation messages.
  std::string field;
  std::string location;
  // The value with JSON escapes undone, so its length can differ from that of the token in the
  // text.
  std::string value;
  bool whole_payload = false;
  // The string token, in the document's text for the whole payload, in the payload's text otherwise.
  size_t start = 0;
  // The range takes in both quotes, so a replacement has to be a complete JSON string.
  size_t end = 0;
};

// What a walk over the document finds.
struct Walk {
  // Holds either one site for the whole payload or sites for fields inside it, never both, so
  // document edits cannot overlap.
  std::vector<Site> sites;
  ValidationResult misplaced;
  // The payload decoded, and where its token is in the document.
  std::string payload;
  size_t payload_start = 0;
  size_t payload_end = 0;
  bool has_payload = false;
};

// Calls `visit(path, value)` for every string value under `v`, the path
// made of the keys (as written) and "[i]" steps.
template <class Visit>
void ForEachString(const JsonValue& v, std::string& path, const Visit& visit) {
  // One path buffer serves the whole recursion; cutting it back to this length after each child
  // keeps siblings from inheriting each other's steps.
  const size_t base = path.size();
  if (v.IsString()) {
    visit(path, v);
  } else if (v.IsObject()) {
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      // The root has an empty path, so the first key gets no leading dot: "spec", then
      // "spec.configuration".
      if (!path.empty()) path += '.';
      path.append(Text(it->name));
      ForEachString(it->value, path, visit);
      path.resize(base);
    }
  } else if (v.IsArray()) {
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      path.append("[").append(std::to_string(i)).append("]");
      ForEachString(v[i], path, visit);
      path.resize(base);
    }
  }
}

// The secure fields of `library`'s record as read from `payload`, keys in lower case.
std::set<std::string> SecurePaths(std::string_view library, const JsonValue& payload,
                                  std::string_view& record_name) {
  std::set<std::string> paths;
  Expected<std::unique_ptr<Credentials>> record = GetCredential(library);
  // Without a credentials record no field counts as secure, so a reference in the payload is
  // reported as misplaced.
  if (!record) return paths;
  record_name = (*record)->GetRecordName();
  ReadContext ctx{false, {(*record)->GetRecordName()}};
  // A payload that reads only in part is refused by the validation; its
  // fields read so far are looked at all the same.
  (void)(*record)->ReadJson(payload, ctx);
  std::vector<SecureText> texts;
  std::string path;
  (*record)->CollectSecureTexts(path, texts);
  // Lower case here matches the lookup in WalkPayload, so a key written "APIKEY" still finds the
  // record's "apiKey".
  for (const SecureText& text : texts) paths.insert(Lower(text.path));
  return paths;
}

void WalkPayload(std::string_view library, Walk& walk) {
  // Positions are recorded because the sites need offsets into the decoded payload.
  JsonDocument payload(walk.payload, JsonPositions::kRecord);
  Expected<const JsonValue*> value = payload.FirstValue();
  // A payload that does not parse yields no sites and no problems here.
  if (!value) return;
  std::string_view record_name = "Credentials";
  const std::set<std::string> secure = SecurePaths(library, **value, record_name);
  std::string path;
  ForEachString(**value, path, [&](const std::string& at, const JsonValue& v) {
    const std::string location = std::string(record_name) + "." + at;
    // Each string in a secure field becomes a site, literals included: scanning may have to refuse
    // them, and a backup has to replace them.
    if (secure.count(Lower(at)) != 0) {
      Site site{std::string(kPayloadField) + "." + at, location, std::string(Text(v))};
      site.start = payload.OffsetOf(v, false).value_or(0);
      site.end = TokenEnd(walk.payload, site.start);
      walk.sites.push_back(std::move(site));
    } else if (StartsAsReference(Text(v))) {
      // Only text opening with "${env:" or "${file:" is refused here, so an ordinary field may
      // hold other text that starts with "${".
      walk.misplaced.emplace(location, kMisplaced);
    }
  });
}

Walk WalkDocument(std::string_view text) {
  Walk walk;
  JsonDocument document(text, JsonPositions::kRecord);
  Expected<const JsonValue*> root = document.WholeValue();
  // Text that is not a JSON object gives an empty walk, which makes resolving return the text
  // unchanged.
  if (!root || !(*root)->IsObject()) return walk;
  const JsonValue* kind = Member(**root, "kind");
  // The key is matched in any letter case, but the kind's value must be spelled exactly.
  const bool connector = kind != nullptr && kind->IsString() && Text(*kind) == kConnectorKind;
  const JsonValue* spec = Member(**root, "spec");
  // Stays null for other kinds, so no string of theirs is treated as a payload and each reference
  // in them is misplaced.
  const JsonValue* configuration = connector && spec != nullptr ? Member(*spec, "configuration") : nullptr;
  const JsonValue* library = spec != nullptr ? Member(*spec, "library") : nullptr;
  std::string path;
  ForEachString(**root, path, [&](const std::string& at, const JsonValue& v) {
    // Compares node addresses, not paths: when the key is repeated, only the member that Member
    // picked is the payload. A configuration written as an object never matches, because only
    // strings are visited.
    if (&v != configuration) {
      if (StartsAsReference(Text(v))) walk.misplaced.emplace("Definition." + at, kMisplaced);
      return;
    }
    walk.payload_start = document.OffsetOf(v, false).value_or(0);
    walk.payload_end = TokenEnd(text, walk.payload_start);
    // The broad test is deliberate here: a malformed reference such as "${envv:X}" becomes a site
    // too, and ParseSecretValue then explains what is wrong with it.
    if (LooksLikeReference(Text(v))) {
      Site site{std::string(kPayloadField), std::string(kPayloadLocation), std::string(Text(v)), true};
      site.start = walk.payload_start;
      site.end = walk.payload_end;
      walk.sites.push_back(std::move(site));
      return;
    }
    Expected<std::string> payload = Base64Decode(Text(v));
    // A value that is not Base64 is left alone, with nothing to look into.
    if (!payload) return;
    // Must be stored before WalkPayload runs, which parses this string and measures its offsets in
    // it.
    walk.payload = std::move(*payload);
    walk.has_payload = true;
    WalkPayload(library != nullptr && library->IsString() ? Text(*library) : "", walk);
  });
  return walk;
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

// Replaces the ranges of `text` named in `edits` (start, end, replacement), which do not overlap.
std::string Spliced(std::string_view text, std::vector<std::tuple<size_t, size_t, std::string>> edits) {
  // Offsets refer to the original text, so the gaps between edits are copied from left to right.
  // With "abcdef" and edits (1, 2, "X") and (4, 5, "Y"), the pieces "a", "X", "cd", "Y" and "f"
  // give "aXcdYf".
  std::sort(edits.begin(), edits.end(),
            [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  std::string out;
  size_t at = 0;
  for (const auto& [start, end, replacement] : edits) {
    out.append(text.substr(at, start - at)).append(replacement);
    at = end;
  }
  // Copies the tail, which is the whole text when there are no edits.
  out.append(text.substr(at));
  return out;
}

// The secure values of a credentials record given whole, for masking.
void AddSecureValues(std::string_view library, std::string_view record_text, std::vector<std::string>& out) {
  Expected<std::unique_ptr<Credentials>> record = GetCredential(library);
  // The caller has already listed the whole record as a secret, so an unknown library only loses
  // the separate field values.
  if (!record) return;
  JsonDocument document(record_text);
  Expected<const JsonValue*> value = document.WholeValue();
  if (!value) return;
  ReadContext ctx{false, {(*record)->GetRecordName()}};
  (void)(*record)->ReadJson(**value, ctx);
  // The fields are listed one by one because a message may quote a single value and not the whole
  // record.
  for (std::string* secure : (*record)->GetSecureFields()) {
    if (secure != nullptr && !secure->empty()) out.push_back(*secure);
  }
}

std::string LibraryOf(std::string_view text) {
  JsonDocument document(text);
  Expected<const JsonValue*> root = document.WholeValue();
  if (!root) return "";
  const JsonValue* spec = Member(**root, "spec");
  const JsonValue* library = spec != nullptr ? Member(*spec, "library") : nullptr;
  return library != nullptr && library->IsString() ? std::string(Text(*library)) : "";
}

}  // namespace

// An escaped "$${" contains "${" as well, so one search covers both forms.
bool MayHoldReferences(std::string_view text) { return text.find("${") != std::string_view::npos; }

DocumentReferences ScanReferences(std::string_view text, const ReferenceFolders& folders,
                                  bool require_references) {
  Walk walk = WalkDocument(text);
  DocumentReferences out;
  out.problems = std::move(walk.misplaced);
  for (const Site& site : walk.sites) {
    // Reads nothing from the environment or from files; a value is judged by its form alone.
    Expected<SecretValue> value = ParseSecretValue(site.value);
    if (!value) {
      out.problems.insert_or_assign(site.location, value.error().message);
      continue;
    }
    if (const std::string* literal = std::get_if<std::string>(&*value)) {
      // An empty field holds no secret and passes even when references are required.
      if (require_references && !site.whole_payload && !literal->empty()) {
        out.problems.insert_or_assign(site.location, "holds a literal secret where a reference is required");
      }
      continue;
    }
    const SecretReference& reference = std::get<SecretReference>(*value);
    if (reference.source == SecretReference::Source::kFile) {
      // Checks the path as text only; links are followed later, when ReadSecretFile opens the
      // file.
      if (Expected<void> path = CheckReferencePath(reference.target, folders); !path) {
        out.problems.insert_or_assign(site.location, path.error().message);
        continue;
      }
    }
    out.notes.insert_or_assign(site.location, "checked when " + reference.text + " is resolved");
    out.places.push_back({site.field, reference});
  }
  return out;
}

ResolvedDocument ResolveReferences(std::string_view text, const ReferenceFolders& folders,
                                   const SecretLookup& lookup) {
  ResolvedDocument out;
  Walk walk = WalkDocument(text);
  std::vector<std::tuple<size_t, size_t, std::string>> document_edits;
  std::vector<std::tuple<size_t, size_t, std::string>> payload_edits;
  for (const Site& site : walk.sites) {
    Expected<SecretValue> value = ParseSecretValue(site.value);
    if (!value) {
      // Goes on to the next site after a failure, so one run reports each reference that cannot be
      // resolved.
      out.failures.push_back({site.field, site.value, value.error().message});
      continue;
    }
    std::string resolved;
    if (const std::string* literal = std::get_if<std::string>(&*value)) {
      // Only an escaped value changes; any other literal stays as written.
      if (*literal == site.value) continue;
      // For example, "$${abc" is sent as "${abc".
      resolved = *literal;
    } else {
      const SecretReference& reference = std::get<SecretReference>(*value);
      Expected<std::string> secret = ReadSecret(reference, folders, lookup);
      if (!secret) {
        out.failures.push_back({site.field, reference.text, secret.error().message});
        continue;
      }
      resolved = std::move(*secret);
      // Recorded before the checks below, so the value can be masked even when it turns out not to
      // be a JSON object.
      out.secrets.push_back(resolved);
    }
    if (!site.whole_payload) {
      // Quoting and escaping keep a secret with quotes or line breaks inside a single JSON string.
      payload_edits.emplace_back(site.start, site.end, JsonString(resolved));
      continue;
    }
    // The credentials record as JSON text, sent as the platform takes any payload.
    JsonDocument record(resolved);
    Expected<const JsonValue*> record_value = record.WholeValue();
    if (!record_value || !(*record_value)->IsObject()) {
      out.failures.push_back({site.field, site.value, "the secret does not hold a JSON object"});
      continue;
    }
    // The library comes from the document, since the secret holds only the credentials record.
    AddSecureValues(LibraryOf(text), resolved, out.secrets);
    const std::string encoded = Base64Encode(resolved);
    out.secrets.push_back(encoded);
    document_edits.emplace_back(site.start, site.end, JsonString(encoded));
  }
  // The text stays empty on any failure, so a partly resolved document is never handed out.
  if (!out.failures.empty()) return out;
  if (!payload_edits.empty()) {
    // Applies the field edits together, so the payload is encoded once and replaced by one
    // document edit.
    const std::string payload = Spliced(walk.payload, std::move(payload_edits));
    const std::string encoded = Base64Encode(payload);
    // The encoded payload can be decoded back to its secrets, so it is masked like them.
    out.secrets.push_back(encoded);
    document_edits.emplace_back(walk.payload_start, walk.payload_end, JsonString(encoded));
  }
  out.text = Spliced(text, std::move(document_edits));
  return out;
}

std::string BackupVariableName(std::string_view kind, std::string_view id, std::string_view field) {
  std::string name(kSecretVariablePrefix);
  const std::string joined = std::string(kind) + "_" + std::string(id) + "_" + std::string(field);
  for (char c : joined) {
    // Plain ASCII ranges decide, so each byte of a multi-byte character becomes "_". Kind
    // "Connector", id "my-psp" and field "applePay.key" give CONNECTOR_MY_PSP_APPLEPAY_KEY after
    // the prefix.
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += alnum ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  }
  return name;
}

ReferencedDocument ReplaceSecretsWithReferences(std::string_view text, std::string_view kind,
                                                std::string_view id) {
  ReferencedDocument out;
  Walk walk = WalkDocument(text);
  std::vector<std::tuple<size_t, size_t, std::string>> payload_edits;
  for (const Site& site : walk.sites) {
    // A whole payload given by reference has nothing stored to replace, and an empty value no secret.
    if (site.whole_payload || site.value.empty()) continue;
    // Drops the 18 characters of the prefix and the dot, so "spec.configuration.apiKey" becomes
    // "apiKey".
    const std::string name = BackupVariableName(kind, id, site.field.substr(kPayloadField.size() + 1));
    payload_edits.emplace_back(site.start, site.end, JsonString("${env:" + name + "}"));
    out.variables.push_back(name);
  }
  // Returning early keeps the stored Base64 exactly as it was instead of encoding it anew.
  if (payload_edits.empty()) {
    out.text = std::string(text);
    return out;
  }
  const std::string payload = Spliced(walk.payload, std::move(payload_edits));
  out.text = Spliced(text, {{walk.payload_start, walk.payload_end, JsonString(Base64Encode(payload))}});
  return out;
}

std::string MaskSecretValues(std::string text, const std::vector<std::string>& secrets) {
  // The longest first, so that a secret holding another is masked whole.
  std::vector<const std::string*> order;
  for (const std::string& secret : secrets) {
    // An empty secret would match at every position, and the loop below would insert masks without
    // end.
    if (!secret.empty()) order.push_back(&secret);
  }
  // With "abc" masked before "abcdef", the text "abcdef" would become "(secret)def" and show the
  // rest of the longer secret.
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->size() > b->size(); });
  constexpr std::string_view kMask = "(secret)";
  for (const std::string* secret : order) {
    // The search resumes after the mask just written, so a secret such as "secret" does not match
    // inside its own mask forever.
    for (size_t at = text.find(*secret); at != std::string::npos;
         at = text.find(*secret, at + kMask.size())) {
      text.replace(at, secret->size(), kMask);
    }
  }
  return text;
}

}  // namespace loom
