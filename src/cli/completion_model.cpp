/*
 * Flattens the command tree into the nodes that the script builders read, and holds the quoting
 * and template helpers they share. Collect appends a command before it descends into its shown
 * subcommands, so the root comes first and a parent precedes its children.
 */
#include "cli/completion_model.h"

#include <algorithm>

namespace loom {
namespace {

void Collect(const Command& command, const std::string& path, std::vector<CompletionNode>& nodes) {
  CompletionNode node;
  node.path = path;
  node.subcommands = ShownSubcommands(command);
  // The words that `help` accepts are its siblings, so they come from the parent's subcommands.
  if (command.name == "help" && command.parent != nullptr) node.topics = ShownSubcommands(*command.parent);
  node.args = command.args;
  bool unused = false;
  const Flag help = HelpFlag(command, &unused);
  for (const Flag* flag : AllFlags(command, help)) {
    node.flags.push_back({flag->name, flag->shorthand, !IsBoolFlag(*flag), flag->values, flag->help});
  }
  std::sort(node.flags.begin(), node.flags.end(),
            [](const CompletionFlag& a, const CompletionFlag& b) { return a.name < b.name; });
  nodes.push_back(std::move(node));
  for (const Command* sub : ShownSubcommands(command)) {
    // The root's own name is not part of a path, so its children start without a leading space.
    Collect(*sub, path.empty() ? sub->name : path + " " + sub->name, nodes);
  }
}

}  // namespace

std::vector<CompletionNode> CompletionNodes(const Command& root) {
  std::vector<CompletionNode> nodes;
  Collect(root, "", nodes);
  return nodes;
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside shell single quotes: this closes the string, adds an escaped
      // quote and opens it again.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

const char* ValueKindWord(ValueKind kind) {
  switch (kind) {
    case ValueKind::kWords:
      return "words";
    case ValueKind::kFiles:
      return "file";
    case ValueKind::kDirectories:
      return "dir";
    case ValueKind::kRequest:
      return "request";
    case ValueKind::kText:
      break;
  }
  return "text";
}

std::string FillTemplate(std::string_view script,
                         std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string out;
  size_t start = 0;
  while (true) {
    const size_t open = script.find('@', start);
    const size_t close = open == std::string_view::npos ? open : script.find('@', open + 1);
    // This also ends the loop when no '@' is left, since `close` is then npos too.
    if (close == std::string_view::npos) break;
    const std::string_view key = script.substr(open + 1, close - open - 1);
    const auto* value =
        std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == key; });
    if (value == values.end()) {
      // Not a placeholder: keep the first '@' and look again from the second.
      out.append(script.substr(start, close - start));
      // PowerShell's `@{` followed by `@FLAGS@` needs this: the text between the first two '@' is
      // no key, and the second one opens the real placeholder.
      start = close;
      continue;
    }
    out.append(script.substr(start, open - start));
    // Inserted text is not searched again, so an '@' in a help text stays as it is.
    out.append(value->second);
    start = close + 1;
  }
  out.append(script.substr(start));
  return out;
}

}  // namespace loom
