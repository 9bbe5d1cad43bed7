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
    case "$__@NAME@_reply" in
      file) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$current")) ;;
      dir) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$current")) ;;
    esac
    return 0
  fi
  case "$current" in
    -*=*) ;;
    -*)
      __@NAME@_flags "$cmdpath"
      COMPREPLY=($(compgen -W "$__@NAME@_reply" -- "$current")) ;;
    *)
      if (( ! positional )); then
        __@NAME@_candidates "$cmdpath"
        COMPREPLY=($(compgen -W "$__@NAME@_reply" -- "$current"))
      fi ;;
  esac
  return 0
}

complete -F _@NAME@ @NAME@
)SCRIPT";

std::string FlagWords(const CompletionNode& node) {
  std::string out;
  for (const CompletionFlag& flag : node.flags) {
    if (!out.empty()) out += ' ';
    out += "--" + flag.name;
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
    const auto& offered = node.subcommands.empty() ? node.topics : node.subcommands;
    if (!offered.empty()) candidates += ShellReplyBranch(name, node.path, ShellCommandNames(offered));
    flags += ShellReplyBranch(name, node.path, FlagWords(node));
  }
  return FillShellScript(kScript, name, nodes, candidates, flags);
}

}  // namespace loom
