#pragma once

// Completion scripts run in the real shells, as pressing TAB at the end of
// a line would run them, for the tests of what each shell offers.

#include <string>
#include <vector>

#include "support/process.h"

namespace loom::test {

/// The words offered for one line, sorted, without repeats.
using Candidates = std::vector<std::string>;

/// True when the shell at `path` is installed.
bool HaveShell(const std::string& path);

/// What bash offers for each of `lines` after sourcing the script at
/// `script`: the words the completion function leaves in COMPREPLY, given
/// COMP_LINE, COMP_POINT, COMP_WORDS and COMP_CWORD as bash sets them.
/// `options` gives the working directory and environment.
std::vector<Candidates> BashCandidates(const std::string& script, const std::vector<std::string>& lines,
                                       const ProcessOptions& options);

/// What fish offers for each of `lines` (`complete -C`), descriptions removed.
std::vector<Candidates> FishCandidates(const std::string& script, const std::vector<std::string>& lines,
                                       const ProcessOptions& options);

/// What zsh's completion system offers for each of `lines`: an interactive
/// zsh in a pseudo-terminal, with compinit and the script loaded, is sent
/// each line and a TAB, and every word its completion functions add with
/// compadd is recorded.
std::vector<Candidates> ZshCandidates(const std::string& script, const std::vector<std::string>& lines,
                                      const ProcessOptions& options);

/// `candidates` joined by spaces, each followed by one.
std::string Joined(const Candidates& candidates);

}  // namespace loom::test
