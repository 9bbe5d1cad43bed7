/*
 * Produces the zsh completion script by turning each node of the command tree into branches of
 * described words and flags, then filling them into the template with the shared shell functions.
 * When completing, the script walks the words before the cursor and then tries, in this order, a
 * pending flag value, a value after "=", flag names, the described candidates and finally the
 * positional argument. The order matters: a word after a flag that waits for its value must not be
 * taken for a flag or a command.
 */
#include "cli/completion.h"
#include "cli/completion_model.h"
#include "cli/completion_shell.h"

namespace loom {
namespace {

// Each helper leaves its answer in a variable rather than printing it, so that
// completing starts no subshell.
constexpr std::string_view kScript = R"SCRIPT(#compdef @NAME@
# zsh completion for @NAME@
# Load it with: source <(@NAME@ completion zsh)   (once compinit has run)

@SUBCOMMANDS_FUNCTION@
# The words offered, with descriptions, for the first positional argument of command path $1.
__@NAME@_candidates() {
  __@NAME@_described=()
  case "$1" in
@CANDIDATES@  esac
}

# The flags of command path $1, with descriptions.
__@NAME@_flags() {
  __@NAME@_described=()
  case "$1" in
@FLAGS@  esac
}

@FLAG_VALUE_FUNCTION@
# Offers what the value described by __@NAME@_flag_value or __@NAME@_arg_value
# takes; compadd quotes each word as it goes into the line, so that it stays
# one literal word whatever it holds.
__@NAME@_offer() {
  local -a found dashed
  case "$__@NAME@_reply" in
    words) compadd -a __@NAME@_values ;;
    file)
      if (( ${#__@NAME@_values} )); then
        _files -g "*${__@NAME@_values[1]}"
      else
        _files
      fi ;;
    dir) _files -/ ;;
    request)
      found=(${(f)"$(@NAME@ __complete -- "${(@Q)words[2,CURRENT]}" 2>/dev/null < /dev/null)"})
      # A stored ID that begins with "-" follows "--", so that it is read as
      # an argument, not as a flag.
      dashed=(${(M)found:#-*})
      found=(${found:#-*})
      (( ${#dashed} )) && compadd -P '-- ' -a dashed
      (( ${#found} )) && compadd -a found
      return 0 ;;
    *) return 1 ;;
  esac
}

_@NAME@() {
  local cmdpath="" positional=0 ended=0 skip=0 i word
  for (( i = 2; i < CURRENT; i++ )); do
@WORD_WALK@  (( ended )) && return 1
  if (( skip )); then
    __@NAME@_flag_value "$cmdpath" "${words[CURRENT-1]}"
    __@NAME@_offer
    return
  fi
  if [[ "${words[CURRENT]}" == --*=* ]]; then
    # The value of "--flag=value", completed after the "=".
    __@NAME@_flag_value "$cmdpath" "${words[CURRENT]%%=*}"
    compset -P 1 '*='
    __@NAME@_offer
    return
  fi
  if [[ "${words[CURRENT]}" == -* ]]; then
    __@NAME@_flags "$cmdpath"
    (( ${#__@NAME@_described} )) && _describe -t flags 'flag' __@NAME@_described
    return
  fi
  if (( ! positional )); then
    __@NAME@_candidates "$cmdpath"
    if (( ${#__@NAME@_described} )); then
      _describe -t commands 'command' __@NAME@_described
      return
    fi
  fi
  __@NAME@_arg_value "$cmdpath" $(( positional + 1 ))
  __@NAME@_offer
}

if [[ "${funcstack[1]}" == "_@NAME@" ]]; then
  _@NAME@ "$@"
else
  compdef _@NAME@ @NAME@
fi
)SCRIPT";

// "word:description" for _describe, where a colon in the word is escaped.
std::string Described(const std::string& word, const std::string& description) {
  // Only the word needs escaping, because _describe splits at the first colon that has no
  // backslash. The word `a:b` with the description `x` becomes `a\:b:x`. Quoting comes last, so
  // that the shell removes its own quotes and _describe still sees the backslash.
  std::string escaped;
  for (char c : word) {
    if (c == ':') escaped += '\\';
    escaped += c;
  }
  return ShellQuote(escaped + ":" + description);
}

// The items are written as they come, so the caller must have quoted them already; only the key is
// quoted here.
std::string DescribedBranch(const std::string& name, const std::string& key,
                            const std::vector<std::string>& items) {
  std::string out = "    " + ShellQuote(key) + ") __" + name + "_described=(";
  for (const std::string& item : items) out += "\n      " + item;
  return out + "\n    ) ;;\n";
}

}  // namespace

std::string ZshCompletion(const Command& root) {
  const std::string& name = root.name;
  const std::vector<CompletionNode> nodes = CompletionNodes(root);
  std::string candidates, flags;
  for (const CompletionNode& node : nodes) {
    std::vector<std::string> offered;
    // Topics are offered only where there are no subcommands. They are absent from the shared
    // subcommands function, so a typed topic does not extend the command path but counts as a
    // positional argument.
    for (const Command* sub : node.subcommands.empty() ? node.topics : node.subcommands) {
      offered.push_back(Described(sub->name, sub->short_text));
    }
    // With no branch the described list stays empty, and the script goes on to offer what the
    // first positional argument takes.
    if (!offered.empty()) candidates += DescribedBranch(name, node.path, offered);
    std::vector<std::string> described_flags;
    for (const CompletionFlag& flag : node.flags) {
      // The long and the short form are separate entries with the same help, so either can be
      // completed.
      described_flags.push_back(Described("--" + flag.name, flag.help));
      if (flag.shorthand != 0)
        described_flags.push_back(Described(std::string{'-', flag.shorthand}, flag.help));
    }
    // A node without flags still gets a branch, with an empty list; the script checks the length
    // before it calls _describe.
    flags += DescribedBranch(name, node.path, described_flags);
  }
  return FillShellScript(kScript, name, nodes, candidates, flags);
}

}  // namespace loom
