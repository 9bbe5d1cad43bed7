/*
 * Builds the shell code that the bash and zsh completion scripts share, out of the nodes of the
 * command tree. A node becomes case branches keyed by its path, and a branch assigns its answer to
 * `__<name>_reply` and `__<name>_values`. The word loop calls those functions to follow the typed
 * words down the tree, so a path in a branch must be spelled as the loop builds it: names joined
 * by single spaces, empty at the root. FillShellScript runs the builders and puts their text into
 * the template of one shell.
 */
#include "cli/completion_shell.h"

#include <string_view>

namespace loom {
namespace {

// Each helper leaves its answer in a variable rather than printing it, so that
// completing starts no subshell for it.
constexpr std::string_view kSubcommandsFunction = R"SCRIPT(# The subcommands of command path $1.
__@NAME@_subcommands() {
  __@NAME@_reply=''
  case "$1" in
@SUBCOMMANDS@  esac
}
)SCRIPT";

// A value is described by a kind word (text, words, file, dir or request)
// in the reply, and the words offered or the file name ending in the list.
constexpr std::string_view kFlagValueFunction =
    R"SCRIPT(# What flag $2 of command path $1 takes: its kind, and words or a file name ending.
__@NAME@_flag_value() {
  __@NAME@_reply=''
  __@NAME@_values=()
  case "$1" in
@VALUES@  esac
}

# What positional argument $2 (from 1) of command path $1 takes, as for a flag.
__@NAME@_arg_value() {
  __@NAME@_reply=''
  __@NAME@_values=()
  case "$1:$2" in
@ARGS@  esac
}
)SCRIPT";

// A word naming a subcommand extends the command path until the first
// positional argument, from which on `positional` counts them; "--" ends the
// flags, after which nothing is offered.
constexpr std::string_view kWordWalk = R"SCRIPT(    word="${words[i]}"
    if (( skip )); then skip=0; continue; fi
    case "$word" in
      --) ended=1; break ;;
      -?*)
        __@NAME@_flag_value "$cmdpath" "$word"
        if [[ "$word" != *=* && -n "$__@NAME@_reply" ]]; then skip=1; fi ;;
      *)
        __@NAME@_subcommands "$cmdpath"
        if (( ! positional )) && [[ " $__@NAME@_reply " == *" $word "* ]]; then
          cmdpath="${cmdpath:+$cmdpath }$word"
        else
          positional=$(( positional + 1 ))
        fi ;;
    esac
  done
)SCRIPT";

// The assignments that describe `value` to the scripts.
std::string ValueAssignment(const std::string& name, const ValueCompletion& value) {
  // The kind word goes in unquoted, so it has to be one plain shell word.
  std::string out = "__" + name + "_reply=" + ValueKindWord(value.kind);
  std::vector<std::string> items;
  if (value.kind == ValueKind::kWords) items = value.words();
  if (value.kind == ValueKind::kFiles && !value.extension.empty()) items = {value.extension};
  // The shell functions empty the list before their case statement, so a value without items needs
  // no assignment to it. With name app and the words a and b, the whole text is
  // `__app_reply=words; __app_values=('a' 'b')`.
  if (items.empty()) return out;
  out += "; __" + name + "_values=(";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ' ';
    out += ShellQuote(items[i]);
  }
  return out + ")";
}

std::string ValueBranch(const std::string& name, const CompletionNode& node) {
  std::string out = "    " + ShellQuote(node.path) + ")\n      case \"$2\" in\n";
  for (const CompletionFlag& flag : node.flags) {
    // A flag without a value gets no pattern, which leaves the reply empty. The word loop reads an
    // empty reply as "the next word is not this flag's value", so a pattern here would make it
    // skip a real word.
    if (!flag.takes_value) continue;
    std::string pattern = "--" + flag.name;
    // Both forms share one pattern, as in `--dir|-d)`. It stays unquoted because a quoted bar
    // would be matched as a character instead of separating the two.
    if (flag.shorthand != 0) pattern += std::string{'|', '-', flag.shorthand};
    out += "        " + pattern + ") " + ValueAssignment(name, flag.value) + " ;;\n";
  }
  return out + "      esac ;;\n";
}

std::string ArgBranches(const std::string& name, const CompletionNode& node) {
  std::string out;
  for (size_t i = 0; i < node.args.size(); ++i) {
    // Free text has nothing to offer, so the reply stays empty. Flags differ: there even a text
    // value needs its branch, since the word loop must know to skip it. The position still counts,
    // so a file after a text argument keeps number 2.
    if (node.args[i].kind == ValueKind::kText) continue;
    // The key joins path and position, counted from 1: the second argument of `run` is `run:2`,
    // and the first one at the root is `:1`.
    out += "    " + ShellQuote(node.path + ":" + std::to_string(i + 1)) + ") " +
           ValueAssignment(name, node.args[i]) + " ;;\n";
  }
  return out;
}

}  // namespace

// The word loop looks for a typed word between spaces in this text, so a name holding a space
// could not be told from two names.
std::string ShellCommandNames(const std::vector<const Command*>& commands) {
  std::string out;
  for (const Command* command : commands) {
    if (!out.empty()) out += ' ';
    out += command->name;
  }
  return out;
}

std::string ShellReplyBranch(const std::string& name, const std::string& key, const std::string& value) {
  return "    " + ShellQuote(key) + ") __" + name + "_reply=" + ShellQuote(value) + " ;;\n";
}

std::string ShellSubcommandsFunction(const std::string& name, const std::vector<CompletionNode>& nodes) {
  std::string branches;
  for (const CompletionNode& node : nodes) {
    // Without a branch the reply is empty, and the word loop then counts the next plain word as a
    // positional argument.
    if (!node.subcommands.empty())
      branches += ShellReplyBranch(name, node.path, ShellCommandNames(node.subcommands));
  }
  return FillTemplate(kSubcommandsFunction, {{"NAME", name}, {"SUBCOMMANDS", branches}});
}

std::string ShellFlagValueFunction(const std::string& name, const std::vector<CompletionNode>& nodes) {
  std::string flags, args;
  for (const CompletionNode& node : nodes) {
    flags += ValueBranch(name, node);
    args += ArgBranches(name, node);
  }
  return FillTemplate(kFlagValueFunction, {{"NAME", name}, {"VALUES", flags}, {"ARGS", args}});
}

std::string ShellWordWalk(const std::string& name) { return FillTemplate(kWordWalk, {{"NAME", name}}); }

std::string FillShellScript(std::string_view script, const std::string& name,
                            const std::vector<CompletionNode>& nodes, const std::string& candidates,
                            const std::string& flags) {
  // The shared pieces already have the name filled in when they get here, so nothing depends on
  // placeholders being replaced inside an inserted value.
  return FillTemplate(script, {{"NAME", name},
                               {"SUBCOMMANDS_FUNCTION", ShellSubcommandsFunction(name, nodes)},
                               {"CANDIDATES", candidates},
                               {"FLAGS", flags},
                               {"FLAG_VALUE_FUNCTION", ShellFlagValueFunction(name, nodes)},
                               {"WORD_WALK", ShellWordWalk(name)}});
}

}  // namespace loom
