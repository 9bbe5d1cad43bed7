#pragma once

// The emulator's configurations in an SQLite database, keyed by kind and ID,
// in memory or in a file. In a file every change is one transaction, on disk
// before it returns: the database keeps a write-ahead log (appended to, not
// rewritten) and syncs it at every commit, so a change costs the same
// whatever the store holds.

#include <optional>
#include <string>
#include <vector>

#include "sqlite_database.h"
#include "sqlite_statement.h"
#include "stored_configuration.h"
#include "util/expected.h"

namespace loom::emulator {

/// The configurations table of one database. Not synchronised.
class StoreDatabase {
 public:
  /// Opens the database at `path`, creating it (private) when missing.
  static Expected<StoreDatabase> Open(const std::string& path);
  /// Opens a new, empty database in memory.
  static Expected<StoreDatabase> OpenInMemory();

  /// Stores `item`, replacing the one of the same kind and ID.
  Expected<void> Put(const StoredConfiguration& item);
  /// Stores every item of `items` in one transaction: all or none.
  Expected<void> PutAll(const std::vector<StoredConfiguration>& items);
  /// The configuration of `kind` and `id`, if stored.
  Expected<std::optional<StoredConfiguration>> Get(const std::string& kind, const std::string& id);
  /// Every configuration of `kind` (all when empty), ordered by the bytes of
  /// the kind, then of the ID.
  Expected<std::vector<StoredConfiguration>> List(const std::string& kind);
  /// Removes a configuration; false when none was stored.
  Expected<bool> Remove(const std::string& kind, const std::string& id);

 private:
  StoreDatabase(SqliteDatabase db, SqliteStatement put, SqliteStatement get, SqliteStatement list_all,
                SqliteStatement list_kind, SqliteStatement remove);
  // Makes the table in `db` where it is new, and prepares the statements.
  static Expected<StoreDatabase> Prepare(SqliteDatabase db);
  Expected<void> RunPut(const StoredConfiguration& item);

  SqliteDatabase db_;
  SqliteStatement put_;
  SqliteStatement get_;
  SqliteStatement list_all_;
  SqliteStatement list_kind_;
  SqliteStatement remove_;
};

}  // namespace loom::emulator
