#include "configuration/rewriting/stored_comparison.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "configuration/connectorconfig/credentials.h"
#include "configuration/connectorconfig/credentials_decode.h"
#include "configuration/object/definition.h"
#include "configuration/object/from_json.h"
#include "configuration/v1/connector/connector.h"
#include "json/base64.h"
#include "json/document.h"
#include "json/reindent.h"
#include "json/writer.h"
#include "record/record_writer.h"
#include "record/secure_texts.h"

namespace loom {
namespace {

constexpr std::string_view kShownIndent = "  ";
// Stands in for the payload while the envelope is written; the shown
// credentials then take its place. Only its position matters.
constexpr std::string_view kPayloadPlaceholder = "loom:credentials-shown-here";

// One side of the comparison, decoded.
struct Side {
  Definition definition;
  // The body, when the document is a connector.
  Connector* connector = nullptr;
  // The decoded payload; null when it does not decode.
  std::unique_ptr<Credentials> credentials;
};

Expected<Side> Decode(std::string_view bytes) {
  JsonDocument document(bytes);
  TRY(document.WholeValue());
  TRY_ASSIGN(Definition definition, FromJson(document));
  Side side{std::move(definition), nullptr, nullptr};
  side.connector = dynamic_cast<Connector*>(side.definition.Spec.get());
  if (side.connector == nullptr) return side;
  DecodedCredentials decoded = GetCredentials(*side.connector);
  if (!decoded.error) side.credentials = std::move(decoded.credentials);
  return side;
}

std::string JsonString(std::string_view text) {
  std::string out;
  AppendJsonString(out, text);
  return out;
}

std::string Payload(const Connector& connector) { return connector.Configuration.data.value_or(""); }

// Replaces every secure text of both sides by its mask. A text is unchanged
// when the other side holds the same value at the same place of the same
// record; records of different libraries or kinds share no secret.
void MaskSecrets(const std::vector<SecureText>& theirs, const std::vector<SecureText>& ours,
                 bool same_record) {
  std::set<std::string> unchanged;
  if (same_record) {
    for (const SecureText& after : ours) {
      for (const SecureText& before : theirs) {
        if (before.path == after.path && before.value != nullptr && after.value != nullptr &&
            *before.value == *after.value) {
          unchanged.insert(after.path);
        }
      }
    }
  }
  for (const SecureText& before : theirs) {
    if (before.value == nullptr) continue;
    *before.value = unchanged.count(before.path) ? kSecretUnchanged : kSecretStored;
  }
  for (const SecureText& after : ours) {
    if (after.value == nullptr) continue;
    *after.value = unchanged.count(after.path) ? kSecretUnchanged : kSecretChanged;
  }
}

// The secure texts of a record held through its base, paths from the record.
std::vector<SecureText> SecureTextsOf(RecordObject* record) {
  std::vector<SecureText> out;
  std::string path;
  if (record != nullptr) record->CollectSecureTexts(path, out);
  return out;
}

std::string CompactJson(const Credentials& credentials) {
  JsonWriter writer;
  credentials.WriteJson(writer);
  return writer.Take();
}

// What each side shows in place of its payload, as JSON text: the masked
// record when every present side decodes, else a mask for the whole payload.
std::pair<std::string, std::string> ShownPayloads(Side* stored, Side& local) {
  const bool decoded = local.credentials != nullptr && (stored == nullptr || stored->credentials != nullptr);
  if (decoded) {
    Credentials* theirs = stored != nullptr ? stored->credentials.get() : nullptr;
    MaskSecrets(SecureTextsOf(theirs), SecureTextsOf(local.credentials.get()),
                theirs != nullptr && theirs->GetLibrary() == local.credentials->GetLibrary());
    return {stored != nullptr ? CompactJson(*stored->credentials) : "", CompactJson(*local.credentials)};
  }
  // Bytes that do not decode may still hold secrets: none of them is shown.
  if (stored == nullptr) return {"", JsonString(kCredentialsChanged)};
  if (Payload(*stored->connector) == Payload(*local.connector)) {
    return {JsonString(kCredentialsUnchanged), JsonString(kCredentialsUnchanged)};
  }
  return {JsonString(kCredentialsStored), JsonString(kCredentialsChanged)};
}

// The document as shown: the cleaning writer's form with `payload` (JSON
// text) as a connector's "configuration", indented, with a final line feed.
Expected<std::string> Show(Side& side, std::string_view payload) {
  if (side.connector != nullptr) side.connector->Configuration.data = std::string(kPayloadPlaceholder);
  std::string compact = RecordToJson(side.definition);
  if (side.connector != nullptr) {
    // Quotes inside strings are escaped, so this text can only be the member itself.
    const std::string key = "\"configuration\":";
    const std::string member = key + JsonString(Base64Encode(kPayloadPlaceholder));
    const size_t at = compact.find(member);
    if (at == std::string::npos || compact.find(member, at + 1) != std::string::npos) {
      return Unexpected("the credentials of the document cannot be shown");
    }
    compact.replace(at + key.size(), member.size() - key.size(), payload);
  }
  TRY_ASSIGN(std::string shown, Reindent(compact, kShownIndent));
  shown += '\n';
  return shown;
}

}  // namespace

Expected<StoredComparison> CompareWithStored(const std::optional<std::string_view>& stored,
                                             std::string_view local) {
  TRY_ASSIGN(Side after, Decode(local));
  std::optional<Side> before;
  if (stored) {
    TRY_ASSIGN(Side decoded, Decode(*stored));
    before = std::move(decoded);
  }
  // The document's own secure texts (a body's, such as an access token); a
  // connector's credentials are masked with its payload below.
  MaskSecrets(before ? SecureTexts(before->definition) : std::vector<SecureText>{},
              SecureTexts(after.definition), before && before->definition.Kind == after.definition.Kind);
  // A payload is compared only between two connectors.
  Side* stored_connector = before && before->connector != nullptr ? &*before : nullptr;
  std::pair<std::string, std::string> payloads;
  if (after.connector != nullptr) {
    payloads = ShownPayloads(stored_connector, after);
  } else if (stored_connector != nullptr) {
    payloads.first = JsonString(kCredentialsStored);
  }

  StoredComparison comparison;
  comparison.stored = before.has_value();
  if (before) {
    TRY_ASSIGN(comparison.before, Show(*before, payloads.first));
  }
  TRY_ASSIGN(comparison.after, Show(after, payloads.second));
  return comparison;
}

Expected<StoredComparison> CompareRemoved(std::string_view stored) {
  TRY_ASSIGN(Side before, Decode(stored));
  // With nothing on the other side, every secret is one the change drops.
  MaskSecrets(SecureTexts(before.definition), {}, false);
  std::string payload;
  if (before.connector != nullptr) {
    if (before.credentials != nullptr) {
      MaskSecrets(SecureTextsOf(before.credentials.get()), {}, false);
      payload = CompactJson(*before.credentials);
    } else {
      payload = JsonString(kCredentialsStored);
    }
  }
  StoredComparison comparison;
  comparison.stored = true;
  TRY_ASSIGN(comparison.before, Show(before, payload));
  return comparison;
}

}  // namespace loom
