#include "sqlite_database.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "sqlite_error.h"
#include "util/fd.h"
#include "util/file_io.h"

namespace loom::emulator {
namespace {

// Creates the file empty (an empty file is an empty database) with exactly
// mode 0600, so that the library's own files beside it, which take its mode,
// are private too.
Expected<void> CreatePrivate(const std::string& path) {
  // O_EXCL makes creation and the test for an existing file one step, so only a file made here has
  // its mode changed below.
  const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) {
    // An existing file keeps its content and mode. A symbolic link also ends up here, and the
    // no-follow flag in Open then refuses it.
    if (errno == EEXIST) return Ok();
    return Unexpected(OsErrorText("open", path, errno));
  }
  // The umask can take bits away from the mode given to open: 0600 under a umask of 0200 becomes
  // 0400. Setting it on the descriptor restores 0600.
  if (::fchmod(fd.Get(), 0600) != 0) return Unexpected(OsErrorText("chmod", path, errno));
  return Ok();
}

}  // namespace

Expected<SqliteDatabase> SqliteDatabase::Open(const std::string& path) {
  TRY(CreatePrivate(path));
  std::string shown = "store file ";
  shown.append(path);
  // No create flag: the file exists by now, and the library must not make one with a mode of its
  // own choosing.
  return Connect(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, std::move(shown));
}

Expected<SqliteDatabase> SqliteDatabase::OpenInMemory() {
  return Connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "store in memory");
}

Expected<SqliteDatabase> SqliteDatabase::Connect(const char* name, int flags, std::string shown) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(name, &db, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails, and it must still be closed.
  // Owning it before the check covers that, and lets Failure read the message from it.
  SqliteDatabase database(db, std::move(shown));
  if (code != SQLITE_OK) return database.Failure(code);
  // Later failures then carry the detailed code, such as 266 for a failed read instead of the
  // general I/O error 10.
  sqlite3_extended_result_codes(db, 1);
  return database;
}

SqliteDatabase::SqliteDatabase(sqlite3* db, std::string shown) : db_(db), shown_(std::move(shown)) {}

// The source is left with a null handle, which sqlite3_close_v2 accepts and ignores.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), shown_(std::move(other.shown_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    shown_ = std::move(other.shown_);
  }
  return *this;
}

// If statements are still open, this form of close puts off the real closing until the last of
// them is finalised, so a statement may outlive this object.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

// The connection's message describes its latest call, so this must run before anything else uses
// the handle. Without a handle, the general text for the code is used.
Unexpected SqliteDatabase::Failure(int code) const {
  return Unexpected(
      SqliteErrorText(shown_, code, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
}

Expected<void> SqliteDatabase::Execute(const char* sql) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return Failure(code);
  return Ok();
}

Expected<SqliteStatement> SqliteDatabase::Prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed along, so `sql` need not end in a null character. No tail pointer is
  // asked for, so text after the first statement is ignored.
  int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                &statement, nullptr);
  if (code != SQLITE_OK) return Failure(code);
  return SqliteStatement(statement, shown_);
}

Expected<int> SqliteDatabase::QueryInt(const char* sql) {
  TRY_ASSIGN(SqliteStatement statement, Prepare(sql));
  TRY_ASSIGN(bool has_row, statement.Step());
  if (!has_row) return Unexpected(shown_ + ": no answer to " + sql);
  return statement.Int(0);
}

Expected<void> SqliteDatabase::SetPragma(std::string_view name, std::string_view value,
                                         std::string_view reads) {
  std::string set = "PRAGMA ";
  set.append(name).append(" = ").append(value);
  TRY(Execute(set.c_str()));
  return CheckPragma(name, value, reads);
}

Expected<void> SqliteDatabase::CheckPragma(std::string_view name, std::string_view value,
                                           std::string_view reads) {
  std::string query = "PRAGMA ";
  query.append(name);
  TRY_ASSIGN(SqliteStatement statement, Prepare(query));
  TRY_ASSIGN(bool has_row, statement.Step());
  // An unknown pragma answers nothing at all.
  const std::string got = has_row ? statement.Blob(0) : "nothing";
  if (has_row && got == reads) return Ok();
  std::string text = shown_;
  text.append(": cannot set ")
      .append(name)
      .append(" to ")
      .append(value)
      .append(" (it reads ")
      .append(got)
      .append(")");
  return Unexpected(std::move(text));
}

}  // namespace loom::emulator
