#include "sqlite_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "sqlite_error.h"
#include "util/file_io.h"

namespace loom::emulator {
namespace {

// Creates the file empty (an empty file is an empty database) with exactly
// mode 0600, so that the library's own files beside it, which take its mode,
// are private too.
Expected<void> CreatePrivate(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Ok();
    return Unexpected(OsErrorText("open", path, errno));
  }
  int chmod_error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
  ::close(fd);
  if (chmod_error != 0) return Unexpected(OsErrorText("chmod", path, chmod_error));
  return Ok();
}

}  // namespace

Expected<SqliteDatabase> SqliteDatabase::Open(const std::string& path) {
  TRY(CreatePrivate(path));
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  SqliteDatabase database(db, path);
  if (code != SQLITE_OK) return database.Failure(code);
  sqlite3_extended_result_codes(db, 1);
  return database;
}

SqliteDatabase::SqliteDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

Unexpected SqliteDatabase::Failure(int code) const {
  return Unexpected(
      SqliteErrorText(path_, code, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
}

Expected<void> SqliteDatabase::Execute(const char* sql) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return Failure(code);
  return Ok();
}

Expected<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, nullptr);
  if (code != SQLITE_OK) return Failure(code);
  return SqliteStatement(statement, path_);
}

Expected<int> SqliteDatabase::QueryInt(const char* sql) {
  TRY_ASSIGN(SqliteStatement statement, Prepare(sql));
  TRY_ASSIGN(bool has_row, statement.Step());
  if (!has_row) return Unexpected("store file " + path_ + ": no answer to " + sql);
  return statement.Int(0);
}

}  // namespace loom::emulator
