#pragma once

// One connection to an SQLite database file, with errors as values that name
// the file.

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
  /// refused, so that nothing is written through it.
  static Expected<SqliteDatabase> Open(const std::string& path);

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
  /// How many rows the last finished change touched.
  int Changes() const { return sqlite3_changes(db_); }
  /// The database file, as errors name it.
  const std::string& path() const { return path_; }

 private:
  SqliteDatabase(sqlite3* db, std::string path);
  Unexpected Failure(int code) const;

  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace loom::emulator
