#include "client/global_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace loom {
namespace {

namespace fs = std::filesystem;

// The table's own file, and the one literal elsewhere that is no setting:
// a document field of the same spelling.
constexpr const char* kTableFile = "client/global_settings.h";
struct Allowed {
  const char* file;
  const char* name;
};
constexpr Allowed kAllowed[] = {{"configuration/v1/integration/slack.h", "accessToken"}};

bool IsAllowed(const std::string& file, const std::string& name) {
  for (const Allowed& allowed : kAllowed) {
    if (file == allowed.file && name == allowed.name) return true;
  }
  return false;
}

// Whether `text` holds `name` as a whole word.
bool HoldsWord(const std::string& text, const std::string& name) {
  const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || !is_word(text[at - 1])) && (end == text.size() || !is_word(text[end]))) return true;
  }
  return false;
}

// Every string literal of src/ outside comment lines that spells a settings
// key or an environment variable of the table, as "FILE:LINE: NAME".
std::vector<std::string> SpelledOutsideTheTable() {
  const fs::path src = fs::path(LOOM_SOURCE_DIR) / "src";
  const std::regex literal(R"("(?:[^"\\]|\\.)*")");
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), src).generic_string();
    if (file == kTableFile) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
      for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
        for (const GlobalSetting* setting : kGlobalSettings) {
          for (const std::string name : {setting->key, setting->env}) {
            if (!name.empty() && HoldsWord(it->str(), name) && !IsAllowed(file, name)) {
              found.push_back(file + ":" + std::to_string(number) + ": " + name);
            }
          }
        }
      }
    }
  }
  return found;
}

TEST(GlobalSettings, NoKeyOrVariableIsSpelledOutsideTheTable) {
  EXPECT_EQ(SpelledOutsideTheTable(), std::vector<std::string>{});
}

}  // namespace
}  // namespace loom
