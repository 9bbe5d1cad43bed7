#include "config_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "util/file_io.h"
#include "util/quote.h"
#include "util/replace_file.h"
#include "util/utf8.h"

namespace loom::emulator {
namespace {

// The file starts with this line; each record is a line of five decimal
// numbers (the sizes of kind, ID, description and document, and the disabled
// flag), then those four texts back to back.
constexpr std::string_view kMagic = "loom-emulator-store 1\n";
constexpr const char* kFileName = "configurations.store";

Expected<std::vector<StoredConfiguration>> Parse(std::string_view text, const std::string& path) {
  auto damaged = [&path] { return Unexpected("store file " + path + " is damaged"); };
  if (text.substr(0, kMagic.size()) != kMagic) return damaged();
  text.remove_prefix(kMagic.size());
  std::vector<StoredConfiguration> items;
  while (!text.empty()) {
    size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return damaged();
    std::string header(text.substr(0, eol));
    text.remove_prefix(eol + 1);
    unsigned long long sizes[4];
    int disabled = 0;
    int consumed = 0;
    if (std::sscanf(header.c_str(), "%llu %llu %llu %llu %d%n", &sizes[0], &sizes[1], &sizes[2], &sizes[3],
                    &disabled, &consumed) != 5 ||
        static_cast<size_t>(consumed) != header.size()) {
      return damaged();
    }
    std::string fields[4];
    for (int i = 0; i < 4; ++i) {
      if (sizes[i] > text.size()) return damaged();
      fields[i] = std::string(text.substr(0, sizes[i]));
      text.remove_prefix(sizes[i]);
    }
    items.push_back(StoredConfiguration{fields[0], fields[1], fields[2], disabled != 0, fields[3]});
  }
  return items;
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

Expected<ConfigStore> ConfigStore::Open(const std::string& data_dir) {
  // Private: stored connector documents hold payment credentials.
  if (::mkdir(data_dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Unexpected(OsErrorText("mkdir", data_dir, errno));
  }
  ConfigStore store;
  store.file_path_ = (std::filesystem::path(data_dir) / kFileName).string();
  std::error_code ec;
  if (!std::filesystem::exists(store.file_path_, ec)) return store;
  TRY_ASSIGN(std::string text, ReadWholeFile(store.file_path_));
  TRY_ASSIGN(std::vector<StoredConfiguration> items, Parse(text, store.file_path_));
  for (StoredConfiguration& item : items) {
    TRY(CheckSendable(item, store.file_path_));
    auto key = std::make_pair(item.Kind, item.ID);
    store.items_[key] = std::move(item);
  }
  return store;
}

Expected<void> ConfigStore::Put(StoredConfiguration item) {
  auto key = std::make_pair(item.Kind, item.ID);
  std::optional<StoredConfiguration> previous;
  if (auto it = items_.find(key); it != items_.end()) previous = it->second;
  items_[key] = std::move(item);
  Expected<void> saved = Save();
  if (!saved) {
    // Memory and file stay in step: a change that cannot be kept is undone.
    if (previous) {
      items_[key] = std::move(*previous);
    } else {
      items_.erase(key);
    }
  }
  return saved;
}

std::optional<StoredConfiguration> ConfigStore::Get(const std::string& kind, const std::string& id) const {
  auto it = items_.find({kind, id});
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

std::vector<StoredConfiguration> ConfigStore::List(const std::string& kind) const {
  std::vector<StoredConfiguration> items;
  for (const auto& [key, item] : items_) {
    if (kind.empty() || key.first == kind) items.push_back(item);
  }
  return items;
}

Expected<bool> ConfigStore::Remove(const std::string& kind, const std::string& id) {
  auto it = items_.find({kind, id});
  if (it == items_.end()) return false;
  StoredConfiguration removed = std::move(it->second);
  items_.erase(it);
  Expected<void> saved = Save();
  if (!saved) {
    items_[{kind, id}] = std::move(removed);
    return Unexpected(std::move(saved.error()));
  }
  return true;
}

Expected<void> ConfigStore::Save() const {
  if (file_path_.empty()) return Ok();
  std::string text(kMagic);
  for (const auto& [key, item] : items_) {
    text += std::to_string(item.Kind.size()) + " " + std::to_string(item.ID.size()) + " " +
            std::to_string(item.Description.size()) + " " + std::to_string(item.Document.size()) + " " +
            (item.Disabled ? "1" : "0") + "\n";
    text += item.Kind;
    text += item.ID;
    text += item.Description;
    text += item.Document;
  }
  // Written beside the file and renamed over it, so that a crash leaves
  // either the old or the new contents; private, since stored connector
  // documents hold payment credentials.
  return ReplaceFile(file_path_, text, 0600);
}

}  // namespace loom::emulator
