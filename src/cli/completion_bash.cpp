/*
 * Builds the bash completion script by filling a fixed template with text generated from the
 * command tree. BashCompletion flattens the tree, turns the nodes into case branches for their
 * candidate words and flags, and hands these to FillShellScript along with the nodes. When
 * completing, the script walks the words before the cursor to find the command path, then tries a
 * waiting flag's value, flag names, the path's own words and last the value of a positional
 * argument. Its helpers answer through one shared reply variable, so an answer must be used before
 * the next helper overwrites it.
 */
#include "cli/completion.h"
#include "cli/completion_model.h"
#include "cli/completion_shell.h"

namespace loom {
namespace {

// Each helper leaves its answer in a variable rather than printing it, so that
// completing starts no subshell but the one of compgen.
constexpr std::string_view kScript = R"SCRIPT(# bash completion for @NAME@
# Load it with: source <(@NAME@ completion bash)

@SUBCOMMANDS_FUNCTION@
# The words offered for the first positional argument of command path $1.
__@NAME@_candidates() {
  __@NAME@_reply=''
  case "$1" in
@CANDIDATES@  esac
}

# The flags of command path $1.
__@NAME@_flags() {
  __@NAME@_reply=''
  case "$1" in
@FLAGS@  esac
}

@FLAG_VALUE_FUNCTION@
# Offers what the value described by __@NAME@_flag_value or __@NAME@_arg_value
# takes, for the word $1; the words $2... are those after the program name, up
# to the cursor, for asking the program. Every word offered is quoted, so that
# it goes into the line as one literal word, whatever it holds.
__@NAME@_offer() {
  local current="$1" item quoted
  shift
  local -a found=()
  case "$__@NAME@_reply" in
    words) found=("${__@NAME@_values[@]}") ;;
    file)
      compopt -o filenames 2>/dev/null
      if (( ${#__@NAME@_values[@]} )); then
        mapfile -t COMPREPLY < <(compgen -f -X '!*'"${__@NAME@_values[0]}" -- "$current"; compgen -d -- "$current")
      else
        mapfile -t COMPREPLY < <(compgen -f -- "$current")
      fi
      return 0 ;;
    dir)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$current")
      return 0 ;;
    request) mapfile -t found < <(@NAME@ __complete -- "$@" 2>/dev/null < /dev/null) ;;
  esac
  for item in "${found[@]}"; do
    printf -v quoted '%q' "$item"
    if [[ "$item" == "$current"* || "$quoted" == "$current"* ]]; then
      # A stored ID that begins with "-" follows "--", so that it is read as
      # an argument, not as a flag.
      if [[ "$__@NAME@_reply" == request && "$item" == -* ]]; then quoted="-- $quoted"; fi
      COMPREPLY+=("$quoted")
    fi
  done
}

_@NAME@() {
  local IFS=$' \t\n'
  local line="${COMP_LINE:0:COMP_POINT}"
  local -a words=()
  read -r -a words <<< "$line"
  if [[ -z "$line" || "$line" == *[[:space:]] ]]; then words+=(""); fi
  local count=${#words[@]}
  local current="${words[count-1]}"
  local cmdpath="" positional=0 ended=0 skip=0 i word
  COMPREPLY=()
  for (( i = 1; i < count - 1; i++ )); do
@WORD_WALK@  (( ended )) && return 0
  if (( skip )); then
    __@NAME@_flag_value "$cmdpath" "${words[count-2]}"
    __@NAME@_offer "$current" "${words[@]:1}"
    return 0
  fi
  case "$current" in
    --*=*)
      # The value of "--flag=value": where "=" breaks words, as it does unless
      # COMP_WORDBREAKS is changed, bash completes the value alone; otherwise
      # each word offered carries the flag.
      local prefix="${current%%=*}="
      __@NAME@_flag_value "$cmdpath" "${current%%=*}"
      __@NAME@_offer "${current#*=}" "${words[@]:1}"
      if [[ "$COMP_WORDBREAKS" != *=* ]]; then COMPREPLY=("${COMPREPLY[@]/#/"$prefix"}"); fi ;;
    -*=*) ;;
    -*)
      __@NAME@_flags "$cmdpath"
      COMPREPLY=($(compgen -W "$__@NAME@_reply" -- "$current")) ;;
    *)
      if (( ! positional )); then
        __@NAME@_candidates "$cmdpath"
        if [[ -n "$__@NAME@_reply" ]]; then
          COMPREPLY=($(compgen -W "$__@NAME@_reply" -- "$current"))
          return 0
        fi
      fi
      __@NAME@_arg_value "$cmdpath" $(( positional + 1 ))
      __@NAME@_offer "$current" "${words[@]:1}" ;;
  esac
  return 0
}

complete -F _@NAME@ @NAME@
)SCRIPT";

// Joins a node's flags into the single space-separated list that the script passes to `compgen
// -W`, the long form first. A flag `output` with shorthand `o` gives `--output -o`; a node without
// flags gives an empty string.
std::string FlagWords(const CompletionNode& node) {
  std::string out;
  for (const CompletionFlag& flag : node.flags) {
    if (!out.empty()) out += ' ';
    out += "--" + flag.name;
    // A shorthand of 0 means there is no short form; without the test a NUL byte would end up in
    // the script.
    if (flag.shorthand != 0) out += std::string{' ', '-', flag.shorthand};
  }
  return out;
}

}  // namespace

std::string BashCompletion(const Command& root) {
  const std::string& name = root.name;
  const std::vector<CompletionNode> nodes = CompletionNodes(root);
  std::string candidates, flags;
  for (const CompletionNode& node : nodes) {
    // A path with subcommands offers those, and its topics are then ignored. Topics are filled
    // only for a command named `help` below the root.
    const auto& offered = node.subcommands.empty() ? node.topics : node.subcommands;
    // A path with nothing to offer gets no branch. The script empties its reply before the case
    // statement, so the reply stays empty there and completion goes on to the value of the first
    // positional argument.
    if (!offered.empty()) candidates += ShellReplyBranch(name, node.path, ShellCommandNames(offered));
    flags += ShellReplyBranch(name, node.path, FlagWords(node));
  }
  return FillShellScript(kScript, name, nodes, candidates, flags);
}

}  // namespace loom
