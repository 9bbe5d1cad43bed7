/*
 * Turns the text of a rule list into Rule entries, in one pass from left to right. Commas separate
 * the rules, the first "=" of each splits name from parameter, and FindRule ties the name to its
 * table row. Unknown names are kept rather than refused, so that AllKnown can report them
 * afterwards.
 */
#include "record/rule_list.h"

#include <algorithm>

#include "record/rule_table.h"

namespace loom {

std::vector<std::string> SplitRuleWords(std::string_view param) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < param.size()) {
    if (param[i] == ' ') {
      ++i;
      continue;
    }
    if (param[i] == '\'') {
      size_t close = param.find('\'', i + 1);
      // A quote that is never closed counts as an ordinary character, and the word then ends at
      // the next space.
      if (close != std::string_view::npos) {
        words.emplace_back(param.substr(i + 1, close - i - 1));
        i = close + 1;
        continue;
      }
    }
    size_t end = param.find(' ', i);
    if (end == std::string_view::npos) end = param.size();
    words.emplace_back(param.substr(i, end - i));
    i = end;
  }
  return words;
}

RuleList RuleList::Parse(std::string_view text) {
  RuleList list;
  if (text == "-") {
    list.skip = true;
    return list;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(start, comma - start);
    Rule rule;
    size_t eq = item.find('=');
    rule.name = std::string(item.substr(0, eq));
    rule.definition = FindRule(rule.name);
    rule.kind = rule.definition ? rule.definition->kind : RuleKind::kUnknown;
    if (eq != std::string_view::npos) {
      // Later "=" signs stay in the parameter: "oneof=a=b c" gives the words "a=b" and "c".
      rule.param = std::string(item.substr(eq + 1));
      rule.words = SplitRuleWords(rule.param);
    }
    list.rules.push_back(std::move(rule));
    start = comma + 1;
  }
  return list;
}

bool RuleList::AllKnown() const {
  return std::all_of(rules.begin(), rules.end(), [](const Rule& r) { return r.kind != RuleKind::kUnknown; });
}

}  // namespace loom
