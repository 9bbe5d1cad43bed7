#include "config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "legacy_store_file.h"
#include "store_database.h"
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
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return StoreFileKind::kMissing;
    return Unexpected(OsErrorText("open", path, errno));
  }
  char start[16];
  ssize_t n = ::read(fd, start, sizeof start);
  int read_error = errno;
  ::close(fd);
  if (n < 0) return Unexpected(OsErrorText("read", path, read_error));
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
  int fd = ::open(building.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    RemoveDatabaseFiles(building);
    return Unexpected(OsErrorText("sync", building, error));
  }
  ::close(fd);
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

ConfigStore::ConfigStore() = default;
ConfigStore::ConfigStore(ConfigStore&& other) noexcept = default;
ConfigStore& ConfigStore::operator=(ConfigStore&& other) noexcept = default;
ConfigStore::~ConfigStore() = default;

Expected<ConfigStore> ConfigStore::Open(const std::string& data_dir) {
  // Private: stored connector documents hold payment credentials.
  if (::mkdir(data_dir.c_str(), 0700) == 0) {
    // The folder's own entry, so that a store made in it is not lost with it.
    SyncDirectoryOf(data_dir);
  } else if (errno != EEXIST) {
    return Unexpected(OsErrorText("mkdir", data_dir, errno));
  }
  ConfigStore store;
  store.file_path_ = (std::filesystem::path(data_dir) / kFileName).string();
  const std::string& path = store.file_path_;
  TRY_ASSIGN(StoreFileKind kind, KindOfStoreFile(path));
  if (kind == StoreFileKind::kDamaged) return Unexpected("store file " + path + " is damaged");
  if (kind == StoreFileKind::kLegacy) {
    TRY_ASSIGN(std::vector<StoredConfiguration> items, ReadLegacyStore(path));
    for (const StoredConfiguration& item : items) TRY(CheckSendable(item, path));
    TRY(ImportLegacy(path, items));
  }
  TRY_ASSIGN(StoreDatabase database, StoreDatabase::Open(path));
  store.database_ = std::make_unique<StoreDatabase>(std::move(database));
  // Read through once: a damaged file, or an item the API could not send,
  // is reported now rather than by the first listing.
  TRY_ASSIGN(std::vector<StoredConfiguration> items, store.database_->List(""));
  for (const StoredConfiguration& item : items) TRY(CheckSendable(item, path));
  return store;
}

Expected<void> ConfigStore::Put(StoredConfiguration item) {
  if (database_) return database_->Put(item);
  auto key = std::make_pair(item.Kind, item.ID);
  items_[key] = std::move(item);
  return Ok();
}

Expected<std::optional<StoredConfiguration>> ConfigStore::Get(const std::string& kind,
                                                              const std::string& id) const {
  if (database_) return database_->Get(kind, id);
  auto it = items_.find({kind, id});
  if (it == items_.end()) return std::optional<StoredConfiguration>();
  return std::optional<StoredConfiguration>(it->second);
}

Expected<std::vector<StoredConfiguration>> ConfigStore::List(const std::string& kind) const {
  if (database_) return database_->List(kind);
  std::vector<StoredConfiguration> items;
  for (const auto& [key, item] : items_) {
    if (kind.empty() || key.first == kind) items.push_back(item);
  }
  return items;
}

Expected<bool> ConfigStore::Remove(const std::string& kind, const std::string& id) {
  if (database_) return database_->Remove(kind, id);
  return items_.erase({kind, id}) > 0;
}

}  // namespace loom::emulator
