#pragma once

// One prepared SQLite statement, reused call after call. Texts are bound and
// read as blobs, so that kinds, IDs and documents come back byte for byte.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom::emulator {

/// A prepared statement of one SqliteDatabase, which must outlive it.
class SqliteStatement {
 public:
  /// Takes ownership of `statement`; errors name `shown`, the store.
  SqliteStatement(sqlite3_stmt* statement, std::string shown);
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  /// Clears the bindings and rewinds the statement for another run.
  void Reset();
  /// Binds the bytes of `value` as a blob to parameter `index` (from 1).
  Expected<void> Bind(int index, std::string_view value);
  /// Binds the integer `value` to parameter `index` (from 1).
  Expected<void> Bind(int index, int value);
  /// Runs the statement to its next row: true when a row is there to read,
  /// false when it has finished.
  Expected<bool> Step();
  /// The bytes of column `column` (from 0) of the current row.
  std::string Blob(int column) const;
  /// The integer in column `column` (from 0) of the current row.
  int Int(int column) const;

 private:
  Unexpected Failure(int code) const;

  sqlite3_stmt* statement_ = nullptr;
  std::string shown_;
};

}  // namespace loom::emulator
