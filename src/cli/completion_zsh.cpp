#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

// Each helper leaves its answer in a variable rather than printing it, so that
// completing starts no subshell.
constexpr std::string_view kScript = R"SCRIPT(#compdef @NAME@
# zsh completion for @NAME@
# Load it with: source <(@NAME@ completion zsh)   (once compinit has run)

# The subcommands of command path $1.
__@NAME@_subcommands() {
  __@NAME@_reply=''
  case "$1" in
@SUBCOMMANDS@  esac
}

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

# What flag $2 of command path $1 takes: file, dir, text, or nothing.
__@NAME@_flag_value() {
  __@NAME@_reply=''
  case "$1" in
@VALUES@  esac
}

_@NAME@() {
  local cmdpath="" positional=0 ended=0 skip=0 i word
  for (( i = 2; i < CURRENT; i++ )); do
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
  (( ended )) && return 1
  if (( skip )); then
    __@NAME@_flag_value "$cmdpath" "${words[CURRENT-1]}"
    case "$__@NAME@_reply" in
      file) _files ;;
      dir) _files -/ ;;
      *) return 1 ;;
    esac
    return
  fi
  if [[ "${words[CURRENT]}" == -* ]]; then
    __@NAME@_flags "$cmdpath"
    (( ${#__@NAME@_described} )) && _describe -t flags 'flag' __@NAME@_described
  elif (( ! positional )); then
    __@NAME@_candidates "$cmdpath"
    (( ${#__@NAME@_described} )) && _describe -t commands 'command' __@NAME@_described
  else
    return 1
  fi
}

if [[ "${funcstack[1]}" == "_@NAME@" ]]; then
  _@NAME@ "$@"
else
  compdef _@NAME@ @NAME@
fi
)SCRIPT";

// "word:description" for _describe, where a colon in the word is escaped.
std::string Described(const std::string& word, const std::string& description) {
  std::string escaped;
  for (char c : word) {
    if (c == ':') escaped += '\\';
    escaped += c;
  }
  return ShellQuote(escaped + ":" + description);
}

std::string DescribedBranch(const std::string& name, const std::string& key,
                            const std::vector<std::string>& items) {
  std::string out = "    " + ShellQuote(key) + ") __" + name + "_described=(";
  for (const std::string& item : items) out += "\n      " + item;
  return out + "\n    ) ;;\n";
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

std::string ZshCompletion(const Command& root) {
  const std::string& name = root.name;
  std::string subcommands, candidates, flags, values;
  for (const CompletionNode& node : CompletionNodes(root)) {
    if (!node.subcommands.empty()) {
      std::string names;
      for (const Command* sub : node.subcommands) names += (names.empty() ? "" : " ") + sub->name;
      subcommands += "    " + ShellQuote(node.path) + ") __" + name + "_reply=" + ShellQuote(names) + " ;;\n";
    }
    std::vector<std::string> offered;
    for (const Command* sub : node.subcommands.empty() ? node.topics : node.subcommands) {
      offered.push_back(Described(sub->name, sub->short_text));
    }
    if (!offered.empty()) candidates += DescribedBranch(name, node.path, offered);
    std::vector<std::string> described_flags;
    for (const CompletionFlag& flag : node.flags) {
      described_flags.push_back(Described("--" + flag.name, flag.help));
      if (flag.shorthand != 0)
        described_flags.push_back(Described(std::string{'-', flag.shorthand}, flag.help));
    }
    flags += DescribedBranch(name, node.path, described_flags);
    values += ValueBranch(name, node);
  }
  return FillTemplate(kScript, {{"NAME", name},
                                {"SUBCOMMANDS", subcommands},
                                {"CANDIDATES", candidates},
                                {"FLAGS", flags},
                                {"VALUES", values}});
}

}  // namespace loom
