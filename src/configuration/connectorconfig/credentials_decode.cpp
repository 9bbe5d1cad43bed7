#include "configuration/connectorconfig/credentials_decode.h"

#include <string_view>

#include "configuration/connectorconfig/library.h"
#include "json/document.h"
#include "json/json_arena.h"
#include "record/read_context.h"

namespace loom {
namespace {

DecodedCredentials Decode(const Connector& connector, bool strict) {
  DecodedCredentials out;
  auto record = GetCredential(connector.Library);
  if (!record) {
    out.error = record.error();
    return out;
  }
  out.credentials = std::move(*record);
  // Only the first JSON value is read; whatever follows it is not examined.
  std::string_view payload =
      connector.Configuration.data ? std::string_view(*connector.Configuration.data) : "";
  // The payload's values are read into the credentials record before the
  // document goes, so one value pool and reader serve every payload a thread
  // reads, rather than a fresh pool for each connector.
  static thread_local JsonArena arena;
  JsonDocument doc(payload, JsonPositions::kNone, &arena);
  auto value = doc.FirstValue();
  if (!value) {
    out.error = value.error();
    return out;
  }
  ReadContext ctx{strict, {out.credentials->GetRecordName()}};
  auto read = out.credentials->ReadJson(**value, ctx);
  if (!read) out.error = read.error();
  return out;
}

}  // namespace

DecodedCredentials GetCredentials(const Connector& connector) { return Decode(connector, false); }

DecodedCredentials GetCredentialsStrict(const Connector& connector) { return Decode(connector, true); }

Connector ToConnector(const Credentials& credentials) { return credentials.ToConnector(); }

}  // namespace loom
