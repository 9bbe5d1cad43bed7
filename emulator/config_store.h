#pragma once

// The emulator's configurations, keyed by kind and ID, kept in a database
// (see store_database.h): in memory or, with a data directory, in a private
// database file there, where each change is on disk before it is
// acknowledged. Both are stored, listed and removed the same way.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stored_configuration.h"
#include "util/expected.h"

namespace loom::emulator {

class StoreDatabase;

/// The configurations of the emulated project. Not synchronised: the server
/// serialises access.
class ConfigStore {
 public:
  /// A store kept in memory only, as InMemory opens it; should that fail,
  /// every call fails with its error.
  ConfigStore();
  ConfigStore(ConfigStore&& other) noexcept;
  ConfigStore& operator=(ConfigStore&& other) noexcept;
  ~ConfigStore();

  /// A store kept in `data_dir` (created private when missing), holding what
  /// an earlier run left there. A store file in the format of earlier
  /// emulators is imported once, in place. An item whose kind, ID,
  /// description or document is not UTF-8 is refused, as the API could not
  /// send it.
  static Expected<ConfigStore> Open(const std::string& data_dir);
  /// A store kept in memory only, or the error that kept its database from opening.
  static Expected<ConfigStore> InMemory();

  /// Stores `item`, replacing the one of the same kind and ID.
  Expected<void> Put(StoredConfiguration item);
  /// The configuration of `kind` and `id`, if stored.
  Expected<std::optional<StoredConfiguration>> Get(const std::string& kind, const std::string& id) const;
  /// Every stored configuration of `kind` (all when empty), ordered by kind,
  /// then ID, each compared byte by byte.
  Expected<std::vector<StoredConfiguration>> List(const std::string& kind) const;
  /// Removes a configuration; false when none was stored.
  Expected<bool> Remove(const std::string& kind, const std::string& id);

  /// The file holding the configurations, empty for a store in memory.
  const std::string& file_path() const { return file_path_; }

 private:
  ConfigStore(std::unique_ptr<StoreDatabase> database, std::string file_path);
  // The database, or the error that kept it from opening.
  Expected<StoreDatabase*> Database() const;

  std::unique_ptr<StoreDatabase> database_;
  Error open_error_;
  std::string file_path_;
};

}  // namespace loom::emulator
