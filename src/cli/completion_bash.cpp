#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

// Each helper leaves its answer in a variable rather than printing it, so that
// completing starts no subshell but the one of compgen.
constexpr std::string_view kScript = R"SCRIPT(# bash completion for @NAME@
# Load it with: source <(@NAME@ completion bash)

# The subcommands of command path $1.
__@NAME@_subcommands() {
  __@NAME@_reply=''
  case "$1" in
@SUBCOMMANDS@  esac
}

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

# What flag $2 of command path $1 takes: file, dir, text, or nothing.
__@NAME@_flag_value() {
  __@NAME@_reply=''
  case "$1" in
@VALUES@  esac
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
    word="${words[i]}"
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
          positional=1
        fi ;;
    esac
  done
  (( ended )) && return 0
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

std::string Names(const std::vector<const Command*>& commands) {
  std::string out;
  for (const Command* command : commands) {
    if (!out.empty()) out += ' ';
    out += command->name;
  }
  return out;
}

std::string FlagWords(const CompletionNode& node) {
  std::string out;
  for (const CompletionFlag& flag : node.flags) {
    if (!out.empty()) out += ' ';
    out += "--" + flag.name;
    if (flag.shorthand != 0) out += std::string{' ', '-', flag.shorthand};
  }
  return out;
}

// One case branch: `    'key') __name_reply=value ;;`.
std::string Branch(const std::string& name, const std::string& key, const std::string& value) {
  return "    " + ShellQuote(key) + ") __" + name + "_reply=" + ShellQuote(value) + " ;;\n";
}

std::string ValueBranch(const std::string& name, const CompletionNode& node) {
  std::string out = "    " + ShellQuote(node.path) + ")\n      case \"$2\" in\n";
  for (const CompletionFlag& flag : node.flags) {
    if (flag.value == FlagValueKind::kNone) continue;
    std::string pattern = "--" + flag.name;
    if (flag.shorthand != 0) pattern += std::string{'|', '-', flag.shorthand};
    out += "        " + pattern + ") __" + name + "_reply=" + ValueKindWord(flag.value) + " ;;\n";
  }
  return out + "      esac ;;\n";
}

}  // namespace

std::string BashCompletion(const Command& root) {
  const std::string& name = root.name;
  std::string subcommands, candidates, flags, values;
  for (const CompletionNode& node : CompletionNodes(root)) {
    if (!node.subcommands.empty()) subcommands += Branch(name, node.path, Names(node.subcommands));
    const auto& offered = node.subcommands.empty() ? node.topics : node.subcommands;
    if (!offered.empty()) candidates += Branch(name, node.path, Names(offered));
    flags += Branch(name, node.path, FlagWords(node));
    values += ValueBranch(name, node);
  }
  return FillTemplate(kScript, {{"NAME", name},
                                {"SUBCOMMANDS", subcommands},
                                {"CANDIDATES", candidates},
                                {"FLAGS", flags},
                                {"VALUES", values}});
}

}  // namespace loom
