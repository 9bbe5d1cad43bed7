/*
 * Owns one prepared statement and runs it in rounds: bind the parameters, call Step until it
 * returns false, read columns while a row is current, then Reset before binding again. Bind and
 * Step report errors through Failure, which takes the message from the connection, so it must run
 * before another call there replaces it.
 */
#include "sqlite_statement.h"

#include <utility>

#include "sqlite_error.h"

namespace loom::emulator {

SqliteStatement::SqliteStatement(sqlite3_stmt* statement, std::string shown)
    : statement_(statement), shown_(std::move(shown)) {}

// The source is left null, which sqlite3_finalize ignores, so just one object finalizes the
// statement.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), shown_(std::move(other.shown_)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
    shown_ = std::move(other.shown_);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

Unexpected SqliteStatement::Failure(int code) const {
  return Unexpected(SqliteErrorText(shown_, code, sqlite3_errmsg(sqlite3_db_handle(statement_))));
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  // A reset alone keeps the bindings, and with them pointers into callers' memory.
  sqlite3_clear_bindings(statement_);
}

Expected<void> SqliteStatement::Bind(int index, std::string_view value) {
  // A non-null pointer even for no bytes: an empty blob, never NULL.
  static const char kEmpty = 0;
  const char* data = value.empty() ? &kEmpty : value.data();
  // SQLITE_STATIC makes no copy: the caller's bytes must stay alive and unchanged until Reset or a
  // new binding.
  int code = sqlite3_bind_blob64(statement_, index, data, value.size(), SQLITE_STATIC);
  if (code != SQLITE_OK) return Failure(code);
  return Ok();
}

Expected<void> SqliteStatement::Bind(int index, int value) {
  int code = sqlite3_bind_int(statement_, index, value);
  if (code != SQLITE_OK) return Failure(code);
  return Ok();
}

Expected<bool> SqliteStatement::Step() {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return Failure(code);
}

std::string SqliteStatement::Blob(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  int size = sqlite3_column_bytes(statement_, column);
  // A zero-length blob also comes back as a null pointer, so it reads the same as NULL: empty.
  if (data == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

int SqliteStatement::Int(int column) const { return sqlite3_column_int(statement_, column); }

}  // namespace loom::emulator
