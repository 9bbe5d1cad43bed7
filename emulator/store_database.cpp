#include "store_database.h"

#include <utility>

namespace loom::emulator {
namespace {

// The layout this emulator writes, kept in the database's user_version.
constexpr int kFormat = 1;
constexpr const char* kFormatText = "1";

// Kinds, IDs and texts are blobs: compared byte by byte (so listings come in
// the order of the bytes, as they always did) and kept exactly as applied.
constexpr const char* kCreateTable =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS configurations ("
    "  kind BLOB NOT NULL, id BLOB NOT NULL, description BLOB NOT NULL,"
    "  disabled INTEGER NOT NULL, document BLOB NOT NULL,"
    "  PRIMARY KEY (kind, id)) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

constexpr const char* kColumns = "SELECT kind, id, description, disabled, document FROM configurations ";

StoredConfiguration RowOf(const SqliteStatement& row) {
  return StoredConfiguration{row.Blob(0), row.Blob(1), row.Blob(2), row.Int(3) != 0, row.Blob(4)};
}

// Runs `statement` to its end, collecting a configuration from each row.
Expected<std::vector<StoredConfiguration>> Rows(SqliteStatement& statement) {
  std::vector<StoredConfiguration> items;
  while (true) {
    TRY_ASSIGN(bool has_row, statement.Step());
    if (!has_row) break;
    items.push_back(RowOf(statement));
  }
  return items;
}

// Rewinds a statement on every way out, so that it holds no read of the
// database open between calls.
class ResetOnExit {
 public:
  explicit ResetOnExit(SqliteStatement& statement) : statement_(statement) {}
  ~ResetOnExit() { statement_.Reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  SqliteStatement& statement_;
};

}  // namespace

Expected<StoreDatabase> StoreDatabase::Open(const std::string& path) {
  TRY_ASSIGN(SqliteDatabase db, SqliteDatabase::Open(path));
  // Another process (a test filling the folder) may hold the file a moment.
  TRY(db.SetPragma("busy_timeout", "10000", "10000"));
  // A change appends to the log instead of rewriting the file. FULL syncs
  // the log at every commit, so an acknowledged change survives a power
  // loss; NORMAL would sync only at checkpoints and could lose the last
  // changes, though never damage the file. Either setting, silently left
  // as it was, would take away that promise: both are read back.
  TRY(db.SetPragma("journal_mode", "WAL", "wal"));
  TRY(db.SetPragma("synchronous", "FULL", "2"));
  return Prepare(std::move(db));
}

// Nothing outlives the process in memory, and no other process shares the
// database: it needs neither the log, nor syncing, nor a wait for a lock.
Expected<StoreDatabase> StoreDatabase::OpenInMemory() {
  TRY_ASSIGN(SqliteDatabase db, SqliteDatabase::OpenInMemory());
  return Prepare(std::move(db));
}

Expected<StoreDatabase> StoreDatabase::Prepare(SqliteDatabase db) {
  TRY_ASSIGN(int format, db.QueryInt("PRAGMA user_version"));
  if (format == 0) {
    TRY(db.Execute(kCreateTable));
    TRY(db.CheckPragma("user_version", kFormatText, kFormatText));
  } else if (format != kFormat) {
    return Unexpected(db.shown() + " has format " + std::to_string(format) +
                      ", which this emulator does not know");
  }
  TRY_ASSIGN(SqliteStatement put,
             db.Prepare("INSERT INTO configurations (kind, id, description, disabled, document) "
                        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (kind, id) DO UPDATE SET "
                        "description = excluded.description, disabled = excluded.disabled, "
                        "document = excluded.document"));
  TRY_ASSIGN(SqliteStatement get, db.Prepare(std::string(kColumns) + "WHERE kind = ?1 AND id = ?2"));
  TRY_ASSIGN(SqliteStatement list_all, db.Prepare(std::string(kColumns) + "ORDER BY kind, id"));
  TRY_ASSIGN(SqliteStatement list_kind,
             db.Prepare(std::string(kColumns) + "WHERE kind = ?1 ORDER BY kind, id"));
  TRY_ASSIGN(SqliteStatement remove, db.Prepare("DELETE FROM configurations WHERE kind = ?1 AND id = ?2"));
  return StoreDatabase(std::move(db), std::move(put), std::move(get), std::move(list_all),
                       std::move(list_kind), std::move(remove));
}

StoreDatabase::StoreDatabase(SqliteDatabase db, SqliteStatement put, SqliteStatement get,
                             SqliteStatement list_all, SqliteStatement list_kind, SqliteStatement remove)
    : db_(std::move(db)),
      put_(std::move(put)),
      get_(std::move(get)),
      list_all_(std::move(list_all)),
      list_kind_(std::move(list_kind)),
      remove_(std::move(remove)) {}

Expected<void> StoreDatabase::RunPut(const StoredConfiguration& item) {
  ResetOnExit reset(put_);
  TRY(put_.Bind(1, item.Kind));
  TRY(put_.Bind(2, item.ID));
  TRY(put_.Bind(3, item.Description));
  TRY(put_.Bind(4, item.Disabled ? 1 : 0));
  TRY(put_.Bind(5, item.Document));
  TRY(put_.Step());
  return Ok();
}

// One statement outside a transaction is a transaction of its own: committed,
// and synced, before Step returns.
Expected<void> StoreDatabase::Put(const StoredConfiguration& item) { return RunPut(item); }

Expected<void> StoreDatabase::PutAll(const std::vector<StoredConfiguration>& items) {
  TRY(db_.Execute("BEGIN IMMEDIATE"));
  for (const StoredConfiguration& item : items) {
    if (Expected<void> put = RunPut(item); !put) {
      (void)db_.Execute("ROLLBACK");
      return put;
    }
  }
  if (Expected<void> committed = db_.Execute("COMMIT"); !committed) {
    (void)db_.Execute("ROLLBACK");
    return committed;
  }
  return Ok();
}

Expected<std::optional<StoredConfiguration>> StoreDatabase::Get(const std::string& kind,
                                                                const std::string& id) {
  ResetOnExit reset(get_);
  TRY(get_.Bind(1, kind));
  TRY(get_.Bind(2, id));
  TRY_ASSIGN(bool has_row, get_.Step());
  if (!has_row) return std::optional<StoredConfiguration>();
  return std::optional<StoredConfiguration>(RowOf(get_));
}

Expected<std::vector<StoredConfiguration>> StoreDatabase::List(const std::string& kind) {
  if (kind.empty()) {
    ResetOnExit reset(list_all_);
    return Rows(list_all_);
  }
  ResetOnExit reset(list_kind_);
  TRY(list_kind_.Bind(1, kind));
  return Rows(list_kind_);
}

Expected<bool> StoreDatabase::Remove(const std::string& kind, const std::string& id) {
  ResetOnExit reset(remove_);
  TRY(remove_.Bind(1, kind));
  TRY(remove_.Bind(2, id));
  TRY(remove_.Step());
  return db_.Changes() > 0;
}

}  // namespace loom::emulator
