#include "legacy_store_file.h"

#include <cstdio>

#include "util/file_io.h"

namespace loom::emulator {
namespace {

// The file starts with this line; each record is a line of five decimal
// numbers (the sizes of kind, ID, description and document, and the disabled
// flag), then those four texts back to back.
constexpr std::string_view kMagic = "loom-emulator-store 1\n";

// A store is read whole into memory anyway; this only keeps a stray huge
// file from exhausting it.
constexpr ReadLimits kLegacyStoreLimits{size_t{1} << 30, false};

}  // namespace

bool LooksLikeLegacyStore(std::string_view start) {
  return !start.empty() && kMagic.substr(0, start.size()) == start.substr(0, kMagic.size());
}

Expected<std::vector<StoredConfiguration>> ReadLegacyStore(const std::string& path) {
  TRY_ASSIGN(std::string whole, ReadWholeFile(path, kLegacyStoreLimits));
  std::string_view text = whole;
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

}  // namespace loom::emulator
