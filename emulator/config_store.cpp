#include "config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "legacy_store_file.h"
#include "store_database.h"
#include "util/fd.h"
#include "util/file_io.h"
#include "util/quote.h"
#include "util/staged_file.h"
#include "util/utf8.h"

namespace loom::emulator {
namespace {

constexpr const char* kFileName = "configurations.store";

// What the store file in a data directory holds.
enum class StoreFileKind { kMissing, kDatabase, kLegacy, kDamaged };

Expected<StoreFileKind> KindOfStoreFile(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return StoreFileKind::kMissing;
    return Unexpected(OsErrorText("open", path, errno));
  }
  char start[16];
  ssize_t n = ::read(fd.Get(), start, sizeof start);
  if (n < 0) return Unexpected(OsErrorText("read", path, errno));
  const std::string_view text(start, static_cast<size_t>(n));
  // An empty file is an empty database.
  if (text.empty() || text == std::string_view("SQLite format 3\0", 16)) return StoreFileKind::kDatabase;
  if (LooksLikeLegacyStore(text)) return StoreFileKind::kLegacy;
  return StoreFileKind::kDamaged;
}

// Removes `path` and what the database library may have left beside it.
void RemoveDatabaseFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

// Flushes the file at `path` to disk.
Expected<void> SyncFile(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd || ::fsync(fd.Get()) != 0) return Unexpected(OsErrorText("sync", path, errno));
  return Ok();
}

// Turns the file at `path` from the earlier format into a database: the
// database is built whole beside it, then renamed over it, so that a crash
// leaves one format or the other, and never loses the configurations.
Expected<void> ImportLegacy(const std::string& path, const std::vector<StoredConfiguration>& items) {
  const std::string building = path + ".import";
  RemoveDatabaseFiles(building);
  {
    TRY_ASSIGN(StoreDatabase database, StoreDatabase::Open(building));
    if (Expected<void> put = database.PutAll(items); !put) {
      RemoveDatabaseFiles(building);
      return put;
    }
    // Closing checkpoints the log into the file and removes it.
  }
  if (Expected<void> synced = SyncFile(building); !synced) {
    RemoveDatabaseFiles(building);
    return synced;
  }
  if (::rename(building.c_str(), path.c_str()) != 0) {
    int error = errno;
    RemoveDatabaseFiles(building);
    return Unexpected(OsErrorText("rename", path, error));
  }
  SyncDirectoryOf(path);
  return Ok();
}

// The API sends kinds, IDs, descriptions and documents in text fields, which
// must hold UTF-8: a single item that does not would make every listing fail.
Expected<void> CheckSendable(const StoredConfiguration& item, const std::string& path) {
  const char* field = !IsValidUtf8(item.Kind)          ? "kind"
                      : !IsValidUtf8(item.ID)          ? "ID"
                      : !IsValidUtf8(item.Description) ? "description"
                      : !IsValidUtf8(item.Document)    ? "document"
                                                       : nullptr;
  if (field == nullptr) return Ok();
  return Unexpected("store file " + path + " holds a configuration whose " + field +
                    " is not UTF-8 text (kind " + QuoteText(item.Kind) + ", ID " + QuoteText(item.ID) +
                    "); the API can send only UTF-8 text");
}

}  // namespace

ConfigStore::ConfigStore() {
  Expected<StoreDatabase> database = StoreDatabase::OpenInMemory();
  if (database) {
    database_ = std::make_unique<StoreDatabase>(std::move(*database));
  } else {
    open_error_ = std::move(database.error());
  }
}

ConfigStore::ConfigStore(std::unique_ptr<StoreDatabase> database, std::string file_path)
    : database_(std::move(database)), file_path_(std::move(file_path)) {}

ConfigStore::ConfigStore(ConfigStore&& other) noexcept = default;
ConfigStore& ConfigStore::operator=(ConfigStore&& other) noexcept = default;
ConfigStore::~ConfigStore() = default;

Expected<ConfigStore> ConfigStore::InMemory() {
  ConfigStore store;
  if (!store.database_) return Unexpected(std::move(store.open_error_));
  return store;
}

Expected<ConfigStore> ConfigStore::Open(const std::string& data_dir) {
  // Private: stored connector documents hold payment credentials.
  if (::mkdir(data_dir.c_str(), 0700) == 0) {
    // The folder's own entry, so that a store made in it is not lost with it.
    SyncDirectoryOf(data_dir);
  } else if (errno != EEXIST) {
    return Unexpected(OsErrorText("mkdir", data_dir, errno));
  }
  const std::string path = (std::filesystem::path(data_dir) / kFileName).string();
  TRY_ASSIGN(StoreFileKind kind, KindOfStoreFile(path));
  if (kind == StoreFileKind::kDamaged) return Unexpected("store file " + path + " is damaged");
  if (kind == StoreFileKind::kLegacy) {
    TRY_ASSIGN(std::vector<StoredConfiguration> items, ReadLegacyStore(path));
    for (const StoredConfiguration& item : items) TRY(CheckSendable(item, path));
    TRY(ImportLegacy(path, items));
  }
  TRY_ASSIGN(StoreDatabase database, StoreDatabase::Open(path));
  ConfigStore store(std::make_unique<StoreDatabase>(std::move(database)), path);
  // Read through once: a damaged file, or an item the API could not send,
  // is reported now rather than by the first listing.
  TRY_ASSIGN(std::vector<StoredConfiguration> items, store.database_->List(""));
  for (const StoredConfiguration& item : items) TRY(CheckSendable(item, path));
  return store;
}

Expected<StoreDatabase*> ConfigStore::Database() const {
  if (!database_) return Unexpected(open_error_);
  return database_.get();
}

Expected<void> ConfigStore::Put(StoredConfiguration item) {
  TRY_ASSIGN(StoreDatabase * database, Database());
  return database->Put(item);
}

Expected<std::optional<StoredConfiguration>> ConfigStore::Get(const std::string& kind,
                                                              const std::string& id) const {
  TRY_ASSIGN(StoreDatabase * database, Database());
  return database->Get(kind, id);
}

Expected<std::vector<StoredConfiguration>> ConfigStore::List(const std::string& kind) const {
  TRY_ASSIGN(StoreDatabase * database, Database());
  return database->List(kind);
}

Expected<bool> ConfigStore::Remove(const std::string& kind, const std::string& id) {
  TRY_ASSIGN(StoreDatabase * database, Database());
  return database->Remove(kind, id);
}

}  // namespace loom::emulator
