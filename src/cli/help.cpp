/*
 * Builds a command's help as one string, from which nothing is kept between calls. HelpText puts
 * the description in front of UsageText, which sorts the flags into a local and a global list and
 * has FlagLines lay out each list with its own column width. FlagDefaultSuffix also serves the
 * manual pages, so a change to its wording shows in both places.
 */
#include "cli/help.h"

#include <algorithm>

#include "util/quote.h"

namespace loom {
namespace {

// Gap between the widest flag column and the help texts.
constexpr size_t kFlagGap = 3;
// Command names are padded to at least this width.
constexpr size_t kMinNameWidth = 11;

std::string TrimTrailingSpace(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.pop_back();
  return text;
}

// One line per flag, sorted by name, help texts aligned.
std::string FlagLines(std::vector<const Flag*> flags) {
  std::sort(flags.begin(), flags.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::vector<std::string> left;
  size_t width = 0;
  for (const Flag* flag : flags) {
    // Without a shorthand, six spaces stand in for "  -x, ", so the long names line up.
    std::string column = flag->shorthand != 0 ? std::string{' ', ' ', '-', flag->shorthand, ','} + " --"
                                              : std::string("      --");
    column += flag->name;
    if (std::string_view type = FlagTypeName(*flag); !type.empty()) {
      column += ' ';
      column += type;
    }
    width = std::max(width, column.size());
    left.push_back(std::move(column));
  }
  std::string out;
  for (size_t i = 0; i < flags.size(); ++i) {
    // width is the largest column, so the subtraction cannot wrap: with width 20, a column of 12
    // gets 8 + 3 = 11 spaces.
    out += left[i] + std::string(width - left[i].size() + kFlagGap, ' ') + flags[i]->help +
           FlagDefaultSuffix(*flags[i]);
    out += '\n';
  }
  return out;
}

}  // namespace

std::string FlagDefaultSuffix(const Flag& flag) {
  if (IsBoolFlag(flag)) return flag.default_value == "true" ? " (default true)" : "";
  if (flag.default_value.empty()) return "";
  if (std::holds_alternative<std::string*>(flag.target))
    return " (default " + QuoteText(flag.default_value) + ")";
  if (std::holds_alternative<IntTarget>(flag.target)) return " (default " + flag.default_value + ")";
  // Neither a bool, a string nor an int: the default is a list's text, shown in brackets without
  // quotes.
  return " (default [" + flag.default_value + "])";
}

std::string UsageText(const Command& command) {
  const std::string path = CommandPath(command);
  const bool has_subcommands = !command.subcommands.empty();
  std::string out = "Usage:\n";
  if (command.run != nullptr || command.parent == nullptr) {
    // The path already ends in the command's name, so only the rest of use is kept, with its
    // leading space: "apply [file]" gives " [file]".
    const size_t space = command.use.find(' ');
    const std::string hints = space == std::string::npos ? "" : command.use.substr(space);
    out += "  " + path + hints + " [flags]\n";
  }
  if (has_subcommands) out += "  " + path + " [command]\n";

  if (has_subcommands) {
    // A name of 5 letters gets at least 11 - 5 + 1 = 7 spaces after it.
    size_t width = kMinNameWidth;
    const std::vector<const Command*> shown = ShownSubcommands(command);
    for (const Command* sub : shown) width = std::max(width, sub->name.size());
    out += "\nAvailable Commands:\n";
    for (const Command* sub : shown) {
      out += "  " + sub->name + std::string(width - sub->name.size() + 1, ' ') + sub->short_text + "\n";
    }
  }

  bool help_value = false;
  const Flag help_flag = HelpFlag(command, &help_value);
  std::vector<const Flag*> local = {&help_flag};
  for (const Flag& flag : command.flags) local.push_back(&flag);
  std::vector<const Flag*> global;
  // At the root these flags join the local list, so "Global Flags:" appears only below the root.
  for (const Flag& flag : RootOf(command).global_flags)
    (command.parent == nullptr ? local : global).push_back(&flag);

  out += "\nFlags:\n" + FlagLines(local);
  if (!global.empty()) out += "\nGlobal Flags:\n" + FlagLines(global);
  if (has_subcommands) {
    out += "\nUse \"" + path + " [command] --help\" for more information about a command.\n";
  }
  return out;
}

std::string HelpText(const Command& command) {
  const std::string& text = command.long_text.empty() ? command.short_text : command.long_text;
  std::string out = TrimTrailingSpace(text);
  if (!out.empty()) out += "\n\n";
  return out + UsageText(command);
}

}  // namespace loom
