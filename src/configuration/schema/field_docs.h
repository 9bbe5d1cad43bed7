#pragma once

// What `loom explain` tells about a kind, a field or a library's
// credentials, worked out from the document model (document_model.h): the
// type, whether the field is required, its rules in words, its allowed
// values, whether it is secret, the value templates write and the
// description, for a terminal or as JSON.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/schema/document_model.h"

namespace loom {

/// One field as `loom explain` shows it.
struct FieldDoc {
  std::string path;                  ///< from the kind: "ConnectorPool.spec.connectors.connectorId"
  std::string key;                   ///< the JSON key
  std::string type;                  ///< the type in words: "text", "list of PoolItem"
  bool required = false;             ///< an absent or null value is refused
  bool secret = false;               ///< a secret: never shown by loom
  std::vector<std::string> rules;    ///< each rule in words, in order
  std::vector<std::string> allowed;  ///< the values a one-of rule allows
  std::string default_json;          ///< the value templates write, as JSON; empty for none
  std::string description;
  /// For a record, or a list or map of records: its fields.
  const RecordShape* record = nullptr;
  /// For a connector's payload: the field naming the library.
  bool credentials = false;
};

/// What one `loom explain` argument names: a kind's body, one field, or a
/// library's credentials.
struct Explanation {
  std::string title;              ///< "Connector", "Connector.spec.library", "Connector.credentials.stripe"
  std::string summary;            ///< one line under the title
  std::optional<FieldDoc> field;  ///< set when one field is named
  /// The fields listed: the body's, the record's, the credentials'.
  std::vector<FieldDoc> fields;
};

/// What a lookup found, or the name it did not find and the names it could
/// have found there, for a did-you-mean.
struct ExplainLookup {
  std::optional<Explanation> found;
  std::string what;                     ///< "kind", "field" or "library"
  std::string word;                     ///< the name not found
  std::string within;                   ///< where it was looked for ("Connector.spec"); empty for a kind
  std::vector<std::string> candidates;  ///< the names there
};

/// Explains `path` ("KIND", "KIND.spec.a.b", "KIND.metadata.name",
/// "Connector.credentials.LIBRARY[.field]"); `library` names the library
/// whose credentials "Connector.spec.configuration" lists.
ExplainLookup Explain(const DocumentModel& model, std::string_view path, std::string_view library = {});

/// The explanation for a terminal, text from the tables made visible.
std::string ExplanationText(const Explanation& explanation);
/// The same facts as one JSON object, ending in a line feed.
std::string ExplanationJson(const Explanation& explanation);

/// Every path `loom explain` takes under the kind that `word` starts with,
/// or the kinds themselves while `word` names none yet, for completion.
std::vector<std::string> ExplainPaths(const DocumentModel& model, std::string_view word);

}  // namespace loom
