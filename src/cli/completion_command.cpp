/*
 * Prints the script for one shell on standard output; each operation passes the root rather than
 * its own command, because a script covers the whole command tree.
 */
#include "cli/completion.h"

namespace loom {

Expected<void> RunCompletionBash(CommandRun& run) {
  run.Stdout() << BashCompletion(RootOf(run.GetCommand()));
  return Ok();
}

Expected<void> RunCompletionZsh(CommandRun& run) {
  run.Stdout() << ZshCompletion(RootOf(run.GetCommand()));
  return Ok();
}

Expected<void> RunCompletionFish(CommandRun& run) {
  run.Stdout() << FishCompletion(RootOf(run.GetCommand()));
  return Ok();
}

Expected<void> RunCompletionPowerShell(CommandRun& run) {
  run.Stdout() << PowerShellCompletion(RootOf(run.GetCommand()));
  return Ok();
}

}  // namespace loom
