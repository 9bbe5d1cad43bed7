#pragma once

// The emulator's configurations, keyed by kind and ID, kept in memory and,
// with a data directory, in one private file rewritten after every change.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/expected.h"

namespace loom::emulator {

/// One stored configuration document and what listings show of it.
struct StoredConfiguration {
  std::string Kind;
  std::string ID;
  std::string Description;
  bool Disabled = false;
  /// The document exactly as applied.
  std::string Document;
};

/// The configurations of the emulated project. Not synchronised: the server
/// serialises access.
class ConfigStore {
 public:
  /// A store kept in memory only.
  ConfigStore() = default;

  /// A store kept in `data_dir` (created private when missing), loaded from
  /// what an earlier run left there. An item whose kind, ID, description or
  /// document is not UTF-8 is refused, as the API could not send it.
  static Expected<ConfigStore> Open(const std::string& data_dir);

  /// Stores `item`, replacing the one of the same kind and ID.
  Expected<void> Put(StoredConfiguration item);
  /// The configuration of `kind` and `id`, if stored.
  std::optional<StoredConfiguration> Get(const std::string& kind, const std::string& id) const;
  /// Every stored configuration of `kind` (all when empty), ordered by kind, then ID.
  std::vector<StoredConfiguration> List(const std::string& kind) const;
  /// Removes a configuration; false when none was stored.
  Expected<bool> Remove(const std::string& kind, const std::string& id);

  /// The file holding the configurations, empty for a store in memory.
  const std::string& file_path() const { return file_path_; }

 private:
  Expected<void> Save() const;

  std::map<std::pair<std::string, std::string>, StoredConfiguration> items_;
  std::string file_path_;
};

}  // namespace loom::emulator
