#include <signal.h>
#include <unistd.h>

#include <span>

#include "cli/completion.h"
#include "cli/flag_parser.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// The flag of `flags` that `arg` ("--name" or "-x") names.
const Flag* NamedFlag(const FlagSet& flags, std::string_view arg) {
  if (arg.starts_with("--")) return FindLongFlag(flags, arg.substr(2));
  return FindShortFlag(flags, arg[1]);
}

// A candidate goes to a shell as one line, and a shell may show it on the
// terminal: one holding a line end or another control character (C1
// included), or bytes that are not UTF-8, cannot be offered as it is, so it
// is not offered. The test is the one that decides whether a listing shows
// the text as it is.
bool Offerable(std::string_view candidate) { return !candidate.empty() && ShowsAsIs(candidate); }

// Ends the request, offering nothing: its time is up.
extern "C" void GiveUp(int) { ::_exit(0); }

}  // namespace

void LimitCompletionRequestTime() {
  // The shell waits for the request while the user waits for the shell: the
  // request ends whatever it is doing (reading a file, resolving a host,
  // waiting for an answer). Nothing was printed yet: output is written at the end.
  struct sigaction action {};
  action.sa_handler = GiveUp;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::alarm(static_cast<unsigned>(kCompletionRequestLimit.count()));
}

Expected<void> RunCompletionRequest(CommandRun& run) {
  if (run.args.empty()) return Ok();
  // The word at the cursor comes last; what it is depends on the words before it.
  const std::span<const std::string> before(run.args.data(), run.args.size() - 1);
  const Command* command = &RootOf(run.GetCommand());
  std::vector<std::string> rest;
  bool selecting = true;
  bool unused = false;
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string& word = before[i];
    // The scripts offer nothing after "--", and neither does this.
    if (word == "--") return Ok();
    const Flag help = HelpFlag(*command, &unused);
    if (word.size() > 1 && word[0] == '-') {
      rest.push_back(word);
      if (FlagTakesNextArg(AllFlags(*command, help), word) && i + 1 < before.size())
        rest.push_back(before[++i]);
      continue;
    }
    if (selecting) {
      if (const Command* sub = FindSubcommand(*command, word)) {
        command = sub;
        continue;
      }
    }
    selecting = false;
    rest.push_back(word);
  }

  const Flag help = HelpFlag(*command, &unused);
  const FlagSet flags = AllFlags(*command, help);
  // A flag alone last is waiting for its value, which is the word at the cursor.
  const Flag* pending = nullptr;
  if (!rest.empty() && FlagTakesNextArg(flags, rest.back())) {
    pending = NamedFlag(flags, rest.back());
    rest.pop_back();
  }
  // Parsing sets the global flags given on the line, which the requests read.
  Expected<std::vector<std::string>> positional = ParseFlags(flags, rest);
  if (!positional) return Ok();

  const ValueCompletion* value = nullptr;
  if (pending != nullptr) {
    value = &pending->values;
  } else if (positional->size() < command->args.size()) {
    value = &command->args[positional->size()];
  }
  if (value == nullptr) return Ok();
  std::vector<std::string> candidates;
  if (value->kind == ValueKind::kWords) candidates = value->words();
  if (value->kind == ValueKind::kRequest && value->request)
    candidates = value->request(*positional, run.args.back());
  for (const std::string& candidate : candidates) {
    if (Offerable(candidate)) run.Stdout() << candidate << '\n';
  }
  return Ok();
}

}  // namespace loom
