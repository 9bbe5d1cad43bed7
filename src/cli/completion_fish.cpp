#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

constexpr std::string_view kScript = R"SCRIPT(# fish completion for @NAME@
# Load it with: @NAME@ completion fish | source

# The subcommands of command path $argv[1], one a line.
function __@NAME@_subcommands
    switch $argv[1]
@SUBCOMMANDS@    end
end

# What flag $argv[2] of command path $argv[1] takes: file, dir, text, or nothing.
function __@NAME@_flag_value
    switch $argv[1]
@VALUES@    end
end

# Where the words before the cursor lead: "command:", "positional:", "value:"
# or "ended:", followed by the command path.
function __@NAME@_state
    set -l words (commandline -opc)
    set -e words[1]
    set -l cmdpath ''
    set -l state command
    set -l skip 0
    for word in $words
        if test $skip -eq 1
            set skip 0
            continue
        end
        switch $word
            case --
                set state ended
                break
            case '-?*'
                if not string match -q -- '*=*' $word
                    set -l kind (__@NAME@_flag_value "$cmdpath" $word)
                    if test -n "$kind"
                        set skip 1
                    end
                end
            case '*'
                if test $state = command; and contains -- $word (__@NAME@_subcommands "$cmdpath")
                    set cmdpath (string trim -- "$cmdpath $word")
                else
                    set state positional
                end
        end
    end
    if test $skip -eq 1; and test $state != ended
        set state value
    end
    echo "$state:$cmdpath"
end

# True where the subcommands of command path $argv[1] may be typed.
function __@NAME@_command_at
    test (__@NAME@_state) = "command:$argv[1]"
end

# True where the flags of command path $argv[1], or a flag's value, may be typed.
function __@NAME@_flag_at
    set -l state (__@NAME@_state)
    contains -- $state "command:$argv[1]" "positional:$argv[1]" "value:$argv[1]"
end

complete -c @NAME@ -f
@COMPLETIONS@)SCRIPT";

// `text` in fish single quotes, where only \ and ' are escaped.
std::string FishQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string ValueBranch(const CompletionNode& node) {
  std::string out = "        case " + FishQuote(node.path) + "\n            switch $argv[2]\n";
  for (const CompletionFlag& flag : node.flags) {
    if (flag.value == FlagValueKind::kNone) continue;
    std::string patterns = FishQuote("--" + flag.name);
    if (flag.shorthand != 0) {
      patterns += ' ';
      patterns += FishQuote(std::string{'-', flag.shorthand});
    }
    out +=
        "                case " + patterns + "\n                    echo " + ValueKindWord(flag.value) + "\n";
  }
  return out + "            end\n";
}

std::string FlagCompletions(const std::string& name, const CompletionNode& node) {
  std::string out;
  const std::string condition = FishQuote("__" + name + "_flag_at \"" + node.path + "\"");
  for (const CompletionFlag& flag : node.flags) {
    out += "complete -c " + name + " -n " + condition;
    if (flag.shorthand != 0) out += std::string{' ', '-', 's', ' ', flag.shorthand};
    out += " -l " + flag.name;
    switch (flag.value) {
      case FlagValueKind::kNone:
        break;
      case FlagValueKind::kText:
        out += " -x";
        break;
      case FlagValueKind::kFile:
        out += " -r -F";
        break;
      case FlagValueKind::kDirectory:
        out += " -x -a '(__fish_complete_directories)'";
        break;
    }
    out += " -d " + FishQuote(flag.help) + "\n";
  }
  return out;
}

}  // namespace

std::string FishCompletion(const Command& root) {
  const std::string& name = root.name;
  std::string subcommands, values, completions;
  for (const CompletionNode& node : CompletionNodes(root)) {
    if (!node.subcommands.empty()) {
      subcommands += "        case " + FishQuote(node.path) + "\n            printf '%s\\n'";
      for (const Command* sub : node.subcommands) subcommands += " " + sub->name;
      subcommands += "\n";
    }
    values += ValueBranch(node);
    const std::string condition = FishQuote("__" + name + "_command_at \"" + node.path + "\"");
    for (const Command* sub : node.subcommands.empty() ? node.topics : node.subcommands) {
      completions += "complete -c " + name + " -n " + condition + " -a " + sub->name + " -d " +
                     FishQuote(sub->short_text) + "\n";
    }
    completions += FlagCompletions(name, node);
  }
  return FillTemplate(
      kScript,
      {{"NAME", name}, {"SUBCOMMANDS", subcommands}, {"VALUES", values}, {"COMPLETIONS", completions}});
}

}  // namespace loom
