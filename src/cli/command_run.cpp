/*
 * Keeps what one command invocation was given and flushes both of its output streams on request.
 */
#include "cli/command_run.h"

namespace loom {

// Only a reference to `command` and a view of `version_string` are kept, so both must outlive the
// run.
CommandRun::CommandRun(const Command& command, std::vector<std::string> positional,
                       std::string_view version_string, const RunStreams& streams)
    : args(std::move(positional)), command_(command), version_string_(version_string), streams_(streams) {}

void CommandRun::Flush() const {
  streams_.out.flush();
  streams_.err.flush();
}

}  // namespace loom
