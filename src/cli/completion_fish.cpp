/*
 * Builds the fish completion script from the flattened command tree. FishCompletion goes through
 * the nodes once and collects three texts: the subcommands of each path, the value kind of each
 * flag, and the `complete` lines. In the script, the state function uses the first two to work out
 * where the words before the cursor lead, and the conditions on the `complete` lines compare that
 * state with their own path. Conditions and candidate lists are read by fish twice, once as script
 * text and again when completing, so their quoting must hold for both readings.
 */
#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

// The state has the form `state:count:path`. For `loom get Connector ` it is `positional:1:get`,
// provided `get` is a subcommand and `Connector` is not one below it. The path comes last and is
// split off with at most two cuts. Once a word has counted as positional, later words no longer
// extend the path. The line `complete -c @NAME@ -f` turns file names off for the whole program, so
// arguments that take files must ask for them again.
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

# Where the words before the cursor lead: "command", "positional", "value" or
# "ended", the number of positional arguments, and the command path, joined
# by colons.
function __@NAME@_state
    set -l words (commandline -opc)
    set -e words[1]
    set -l cmdpath ''
    set -l state command
    set -l count 0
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
                    set count (math $count + 1)
                end
        end
    end
    if test $skip -eq 1; and test $state != ended
        set state value
    end
    echo "$state:$count:$cmdpath"
end

# True where the subcommands of command path $argv[1] may be typed.
function __@NAME@_command_at
    test (__@NAME@_state) = "command:0:$argv[1]"
end

# True where the flags of command path $argv[1], or a flag's value, may be typed.
function __@NAME@_flag_at
    set -l state (string split -m 2 : -- (__@NAME@_state))
    test "$state[3]" = "$argv[1]"; and contains -- $state[1] command positional value
end

# True where positional argument $argv[2] (from 1) of command path $argv[1] may be typed.
function __@NAME@_arg_at
    set -l state (string split -m 2 : -- (__@NAME@_state))
    test "$state[3]" = "$argv[1]"; and contains -- $state[1] command positional
    and test (math $state[2] + 1) -eq $argv[2]
end

# The candidates that the program itself knows for the word at the cursor, one a line.
function __@NAME@_request
    type -q @NAME@; or return
    @NAME@ __complete -- (commandline -opc)[2..-1] (commandline -ct) 2>/dev/null </dev/null
end

# The file names at the cursor that end with $argv[1], and directories to descend into.
function __@NAME@_files
    set -l ending (string escape --style=regex -- $argv[1])
    set -l names (complete -C"__@NAME@_any_file "(commandline -ct))
    string match -r -- "^.*(?:$ending|/)\$" $names
end

complete -c @NAME@ -f
@COMPLETIONS@)SCRIPT";

// `text` in fish single quotes, where only \ and ' are escaped.
std::string FishQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // The text `it's` comes out as `'it\'s'`.
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// Writes one path's branch of the script's flag value function, with the long and short form of a
// flag sharing one case. Flags that take no value are left out, because the state function reads
// an empty answer as "the next word is not a value". Free text therefore still has to print a
// word, `text`.
std::string ValueBranch(const CompletionNode& node) {
  std::string out = "        case " + FishQuote(node.path) + "\n            switch $argv[2]\n";
  for (const CompletionFlag& flag : node.flags) {
    if (!flag.takes_value) continue;
    std::string patterns = FishQuote("--" + flag.name);
    if (flag.shorthand != 0) {
      patterns += ' ';
      patterns += FishQuote(std::string{'-', flag.shorthand});
    }
    out += "                case " + patterns + "\n                    echo " +
           ValueKindWord(flag.value.kind) + "\n";
  }
  return out + "            end\n";
}

// `word` with a backslash before each character that fish would read as
// more than itself, so that it stays one literal word.
std::string FishEscape(const std::string& word) {
  std::string out;
  for (char c : word) {
    // Letters and digits must stay bare: fish gives some backslashed letters a meaning of their
    // own, such as `\n` for a line end.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.' || c == '/' || c == ':' || c == '+' || c == ',';
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

// The options of a `complete` line that offer `value`'s candidates.
std::string ValueOptions(const std::string& name, const ValueCompletion& value) {
  // An empty result means there is nothing to offer, as for free text; ArgCompletions then writes
  // no line at all.
  switch (value.kind) {
    case ValueKind::kText:
      break;
    case ValueKind::kWords: {
      std::string words;
      for (const std::string& word : value.words()) {
        if (!words.empty()) words += ' ';
        words += FishEscape(word);
      }
      return " -a " + FishQuote(words);
    }
    case ValueKind::kFiles:
      if (value.extension.empty()) return " -F";  // no -a: fish's own file names
      // The single quotes keep the command substitution from running while the script loads; fish
      // runs it when it needs the candidates. For a program `loom` and the extension `.json` this
      // gives ` -a '(__loom_files .json)'`.
      return " -a " + FishQuote("(__" + name + "_files " + FishEscape(value.extension) + ")");
    case ValueKind::kDirectories:
      return " -a '(__fish_complete_directories)'";
    case ValueKind::kRequest:
      return " -a " + FishQuote("(__" + name + "_request)");
  }
  return "";
}

std::string FlagCompletions(const std::string& name, const CompletionNode& node) {
  std::string out;
  // The double quotes inside the condition keep a path of several names, or the empty path of the
  // root, as one argument when fish evaluates it.
  const std::string condition = FishQuote("__" + name + "_flag_at \"" + node.path + "\"");
  for (const CompletionFlag& flag : node.flags) {
    out += "complete -c " + name + " -n " + condition;
    if (flag.shorthand != 0) out += std::string{' ', '-', 's', ' ', flag.shorthand};
    out += " -l " + flag.name;
    if (flag.takes_value) {
      // -r: the next word is the value; -x also keeps fish's file names out.
      const std::string options = ValueOptions(name, flag.value);
      // Plain file completion is recognised by the exact text that ValueOptions returns, so the
      // two must change together. For free text the options are empty and a bare ` -x` remains: a
      // value is due, but nothing is offered.
      out += options == " -F" ? " -r -F" : " -x" + options;
    }
    out += " -d " + FishQuote(flag.help) + "\n";
  }
  return out;
}

// Writes a `complete` line for each positional argument that has something to offer. Positions
// count from 1, as the condition compares them with the number of arguments already typed plus
// one.
std::string ArgCompletions(const std::string& name, const CompletionNode& node) {
  std::string out;
  for (size_t i = 0; i < node.args.size(); ++i) {
    const std::string options = ValueOptions(name, node.args[i]);
    // Skipping does not renumber the rest: after a free-text first argument, the second still gets
    // position 2.
    if (options.empty()) continue;
    out += "complete -c " + name + " -n " +
           FishQuote("__" + name + "_arg_at \"" + node.path + "\" " + std::to_string(i + 1)) + options + "\n";
  }
  return out;
}

}  // namespace

std::string FishCompletion(const Command& root) {
  const std::string& name = root.name;
  std::string subcommands, values, completions;
  for (const CompletionNode& node : CompletionNodes(root)) {
    // Without a branch the script finds no subcommands for the path, so the next plain word counts
    // as a positional argument.
    if (!node.subcommands.empty()) {
      // printf repeats its format for each name, which puts the names one a line; fish splits the
      // output at line ends when the state function searches it.
      subcommands += "        case " + FishQuote(node.path) + "\n            printf '%s\\n'";
      for (const Command* sub : node.subcommands) subcommands += " " + sub->name;
      subcommands += "\n";
    }
    values += ValueBranch(node);
    const std::string condition = FishQuote("__" + name + "_command_at \"" + node.path + "\"");
    // Topics are offered here but are missing from the subcommand table above. A typed topic thus
    // counts as a positional argument, which makes this condition false and ends the offer after
    // one topic.
    for (const Command* sub : node.subcommands.empty() ? node.topics : node.subcommands) {
      completions += "complete -c " + name + " -n " + condition + " -a " + sub->name + " -d " +
                     FishQuote(sub->short_text) + "\n";
    }
    completions += FlagCompletions(name, node);
    completions += ArgCompletions(name, node);
  }
  return FillTemplate(
      kScript,
      {{"NAME", name}, {"SUBCOMMANDS", subcommands}, {"VALUES", values}, {"COMPLETIONS", completions}});
}

}  // namespace loom
