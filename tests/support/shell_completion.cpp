/*
 * Runs a completion script in a real shell and collects the words offered for each command line.
 * BashCandidates, FishCandidates and ZshCandidates each pair a driver script with the arguments
 * that their shell needs and pass both to RunShell. The driver prints a line's words and then the
 * end mark, and RunShell splits the output at those marks into one sorted list per line.
 */
#include "support/shell_completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "support/temp_dir.h"

namespace loom::test {
namespace {

// Each line's words come one a line, followed by this line.
constexpr const char* kEnd = "@@END@@";

std::vector<Candidates> RunShell(std::vector<std::string> argv, const std::vector<std::string>& lines,
                                 const ProcessOptions& options) {
  argv.insert(argv.end(), lines.begin(), lines.end());
  const ProcessResult result = RunProcess(argv, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // One list is open at a time: an end mark closes it and opens the next. Two lines thus give
  // three lists, and the last one is dropped after the loop.
  std::vector<Candidates> offered(1);
  std::istringstream in(result.out);
  for (std::string line; std::getline(in, line);) {
    if (line == kEnd) {
      std::sort(offered.back().begin(), offered.back().end());
      offered.back().erase(std::unique(offered.back().begin(), offered.back().end()), offered.back().end());
      offered.emplace_back();
    } else if (!line.empty()) {
      offered.back().push_back(line);
    }
  }
  offered.pop_back();
  EXPECT_EQ(offered.size(), lines.size()) << result.out;
  // A wrong count has already failed the test; the resize still lets callers index the result by
  // line.
  offered.resize(lines.size());
  return offered;
}

// Drives the zsh under test: sends each line and a TAB, then clears the line
// and has the shell print a mark, which tells that the completion is over.
// The compadd wrapper records the words that match what is typed (-O), after
// the "-- " that "-P '-- '" puts before them, and leaves alone the internal
// calls that only filter.
constexpr const char* kZshDriver = R"ZSH(
zmodload zsh/zpty || exit 3
script=$1 out=$2
shift 2
zpty z zsh -f -i
zpty -w z "PS1='' PROMPT='' RPROMPT='' PROMPT_EOL_MARK=''; unset zle_bracketed_paste"
zpty -w z "autoload -Uz compinit && compinit -u -D"
zpty -w z "source ${(q)script}"
zpty -w z 'compadd() {
  if [[ " ${@[1,(i)(-|--)]} " == *" -"[OAD]" "* ]]; then builtin compadd "$@"; return; fi
  local -a hits
  builtin compadd -O hits "$@"
  local shown=""
  [[ " ${@[1,(i)(-|--)]} " == *" -P -- "* ]] && shown="-- "
  (( $#hits )) && print -rl -- "${shown}${^hits[@]}" >> '${(q)out}'
  builtin compadd "$@"
}'
zpty -w z "bindkey '^I' complete-word; print -r -- @@READ''Y@@"
zpty -r z reply '*@@READY@@*' || exit 4
for line in "$@"; do
  : > $out
  zpty -w -n z "$line"$'\t'
  zpty -w z $'\C-u'"print -r -- @@DO''NE@@"
  zpty -r z reply '*@@DONE@@*' || exit 5
  cat $out
  print -r -- @@END@@
done
zpty -d z
)ZSH";

}  // namespace

bool HaveShell(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::vector<Candidates> BashCandidates(const std::string& script, const std::vector<std::string>& lines,
                                       const ProcessOptions& options) {
  // Splitting into words loses a trailing space, so an empty word is added for it: "loom " gives
  // two words and COMP_CWORD 1, which completes a new word.
  const std::string driver =
      "source \"$1\" || exit 3\n"
      "shift\n"
      "for COMP_LINE in \"$@\"; do\n"
      "  COMP_POINT=${#COMP_LINE}\n"
      "  read -r -a COMP_WORDS <<< \"$COMP_LINE\"\n"
      "  if [[ -z \"$COMP_LINE\" || \"$COMP_LINE\" == *' ' ]]; then COMP_WORDS+=(''); fi\n"
      "  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))\n"
      "  COMPREPLY=()\n"
      "  _loom loom \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
      "  printf '%s\\n' \"${COMPREPLY[@]}\" @@END@@\n"
      "done\n";
  // The word bash after the driver becomes $0, which makes the script $1 and the lines the rest.
  return RunShell({"/bin/bash", "--norc", "--noprofile", "-c", driver, "bash", script}, lines, options);
}

std::vector<Candidates> FishCandidates(const std::string& script, const std::vector<std::string>& lines,
                                       const ProcessOptions& options) {
  // fish puts a tab between a word and its description, so cutting from the tab leaves the word.
  const std::string driver =
      "source $argv[1]; or exit 3\n"
      "for line in $argv[2..-1]\n"
      "    complete -C\"$line\" | string replace -r '\\t.*' ''\n"
      "    echo @@END@@\n"
      "end\n";
  return RunShell({"/usr/bin/fish", "--no-config", "-c", driver, script}, lines, options);
}

std::vector<Candidates> ZshCandidates(const std::string& script, const std::vector<std::string>& lines,
                                      const ProcessOptions& options) {
  // Must outlive the RunShell call: the inner zsh appends its words to a file in here, and the
  // driver prints that file after each completion. The driver's marks are split by quotes in the
  // commands it sends, so the terminal's echo of a command cannot be taken for its output.
  TempDir scratch;
  const std::string out = (scratch.path() / "offered").string();
  return RunShell({"/usr/bin/zsh", "-f", "-c", kZshDriver, "zsh", script, out}, lines, options);
}

std::string Joined(const Candidates& candidates) {
  std::string out;
  for (const std::string& candidate : candidates) out.append(candidate).append(" ");
  return out;
}

}  // namespace loom::test
