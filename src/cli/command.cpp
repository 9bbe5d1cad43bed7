/*
 * Links a tree of commands held by value and answers questions about it. Lookups upward follow the
 * parent pointers, so they need LinkCommandTree to have run; until then a command counts as its
 * own root.
 */
#include "cli/command.h"

#include <algorithm>

namespace loom {

void LinkCommandTree(Command& root) {
  // Sorting moves the commands, so it comes before any address in this list is stored as a parent.
  std::sort(root.subcommands.begin(), root.subcommands.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  for (Command& sub : root.subcommands) {
    LinkCommandTree(sub);
    sub.parent = &root;
  }
}

const Command& RootOf(const Command& command) {
  const Command* node = &command;
  while (node->parent != nullptr) node = node->parent;
  return *node;
}

std::string CommandPath(const Command& command) {
  if (command.parent == nullptr) return command.name;
  return CommandPath(*command.parent) + " " + command.name;
}

std::vector<const Command*> ShownSubcommands(const Command& command) {
  std::vector<const Command*> shown;
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) shown.push_back(&sub);
  }
  return shown;
}

// Hidden commands are found too, which keeps them runnable though unlisted.
const Command* FindSubcommand(const Command& command, std::string_view name) {
  for (const Command& sub : command.subcommands) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

// The pointers refer into the tree and to `help_flag`, so both must outlive the result.
std::vector<const Flag*> AllFlags(const Command& command, const Flag& help_flag) {
  std::vector<const Flag*> flags;
  for (const Flag& flag : RootOf(command).global_flags) flags.push_back(&flag);
  flags.push_back(&help_flag);
  for (const Flag& flag : command.flags) flags.push_back(&flag);
  return flags;
}

Flag HelpFlag(const Command& command, bool* target) {
  return Flag{.name = "help",
              .shorthand = 'h',
              .target = target,
              .default_value = "false",
              .help = "help for " + command.name};
}

}  // namespace loom
