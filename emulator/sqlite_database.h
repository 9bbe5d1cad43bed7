#pragma once

// One connection to an SQLite database, in a file or in memory, with errors
// as values that name the store.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "sqlite_statement.h"
#include "util/expected.h"

namespace loom::emulator {

/// An open SQLite database; closed when destroyed.
class SqliteDatabase {
 public:
  /// Opens the database file `path`, creating it readable and writable by its
  /// owner only (whatever the umask) when missing. A symbolic link there is
  /// refused, so that nothing is written through it. Errors name "store file <path>".
  static Expected<SqliteDatabase> Open(const std::string& path);
  /// Opens a new, empty database of its own in memory. Errors name "store in memory".
  static Expected<SqliteDatabase> OpenInMemory();

  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  /// Runs `sql`, one or more statements that return no rows.
  Expected<void> Execute(const char* sql);
  /// Compiles the one statement `sql` for repeated use.
  Expected<SqliteStatement> Prepare(std::string_view sql);
  /// The single integer that `sql` (a query or a pragma) answers.
  Expected<int> QueryInt(const char* sql);
  /// Sets the pragma `name` to `value` and reads it back: the library ignores
  /// a setting it cannot apply (an unknown name, a log mode the file system
  /// does not allow), so anything but `reads` fails with "<store>: cannot set
  /// <name> to <value> (it reads <what it reads>)".
  Expected<void> SetPragma(std::string_view name, std::string_view value, std::string_view reads);
  /// Fails as SetPragma does unless the pragma `name`, set elsewhere to
  /// `value`, reads `reads`.
  Expected<void> CheckPragma(std::string_view name, std::string_view value, std::string_view reads);
  /// How many rows the last finished change touched.
  int Changes() const { return sqlite3_changes(db_); }
  /// The store as errors name it: "store file <path>" or "store in memory".
  const std::string& shown() const { return shown_; }

 private:
  SqliteDatabase(sqlite3* db, std::string shown);
  static Expected<SqliteDatabase> Connect(const char* name, int flags, std::string shown);
  Unexpected Failure(int code) const;

  sqlite3* db_ = nullptr;
  std::string shown_;
};

}  // namespace loom::emulator
