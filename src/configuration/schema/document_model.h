#pragma once

// Everything the exported schema and `loom explain` tell about documents,
// gathered from the tables that reading and validation use: the envelope's
// field table, the body record of each registered kind, the credentials
// record of each connector library, the values the templates write, and the
// custom rules. Neither command knows a kind or a field of its own, so a
// kind registered or a field added shows in both.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/object/kind_registry.h"
#include "record/record_shape.h"
#include "record/rule_check.h"

namespace loom {

/// The body record of a kind under one specification version.
struct KindBody {
  std::string version;  ///< kDefaultVersion for the record read under any other version
  const RecordShape* body = nullptr;
};

/// A registered kind.
struct KindModel {
  std::string kind;
  std::vector<KindBody> bodies;  ///< in version order
  /// The body record read under the only version that validates.
  const RecordShape* Body() const;
};

/// A connector library and the record its credentials decode into.
struct LibraryModel {
  std::string id;
  const RecordShape* credentials = nullptr;
};

/// The documents loom reads, as its tables describe them.
struct DocumentModel {
  const RecordShape* envelope = nullptr;   ///< the document's envelope
  const RecordShape* connector = nullptr;  ///< the body whose payload holds a library's credentials
  std::vector<KindModel> kinds;            ///< in name order
  std::vector<LibraryModel> libraries;     ///< in catalogue order
  /// "Record.key" to the JSON text of the one value every template writes
  /// there, when that value is a text, number or flag that is neither empty
  /// nor the placeholder a user must replace.
  std::map<std::string, std::string, std::less<>> defaults;
  /// The custom rules, as validation applies them.
  RuleEnvironment env;

  /// The kind named exactly `kind`, or null.
  const KindModel* FindKind(std::string_view kind) const;
  /// The library `id`, or null.
  const LibraryModel* FindLibrary(std::string_view id) const;
  /// The default of `key` in `record`, or the empty text.
  std::string_view DefaultOf(const RecordShape& record, std::string_view key) const;
};

/// The model of the kinds in `registry`.
DocumentModel ModelOf(const KindRegistry& registry = ProcessKindRegistry());

}  // namespace loom
