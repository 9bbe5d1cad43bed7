/*
 * Finds names close to a mistyped word: SuggestCommands collects the candidates and SuggestNames
 * keeps those with a small EditDistance or a matching start.
 */
#include "cli/suggestions.h"

#include <algorithm>
#include <cctype>

namespace loom {
namespace {

constexpr size_t kMaxDistance = 2;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  const std::string x = Lower(a);
  const std::string y = Lower(b);
  // One row replaces the full table: before round i it holds the distances from the first i - 1
  // letters of x to each start of y.
  std::vector<size_t> row(y.size() + 1);
  for (size_t j = 0; j <= y.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= x.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= y.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      // The old value is the next column's diagonal, and row[j] has just been overwritten.
      diagonal = above;
    }
  }
  return row[y.size()];
}

std::vector<std::string> SuggestCommands(const Command& parent, std::string_view word) {
  std::vector<std::string> names;
  for (const Command& sub : parent.subcommands) {
    if (sub.name != "help" && !sub.hidden) names.push_back(sub.name);
  }
  return SuggestNames(names, word);
}

std::vector<std::string> SuggestNames(const std::vector<std::string>& names, std::string_view word) {
  std::vector<std::string> close;
  // Every name starts with the empty word, so all would match.
  if (word.empty()) return close;
  const std::string lower_word = Lower(word);
  for (const std::string& name : names) {
    if (EditDistance(word, name) <= kMaxDistance || Lower(name).starts_with(lower_word))
      close.push_back(name);
  }
  return close;
}

}  // namespace loom
