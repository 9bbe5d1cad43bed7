#pragma once

#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/command_run.h"

namespace loom {

/// The exit status of a failed invocation (-1 as an 8-bit status).
inline constexpr int kFailureStatus = 255;

/// Runs one invocation on the tree under `root`: selects the command from the
/// first words of `args`, parses its flags, then either prints its help or
/// calls `read_settings` and its run operation, all writing to `streams`
/// (`read_settings` prints the settings file it uses on the stream handed).
/// Failures are reported on the error stream as "Error: <message>", after
/// the command's help for a wrong use of it, and an exception as
/// ReportException reports it. Returns the exit status.
int Dispatch(const Command& root, std::span<const std::string> args, std::string_view version_string,
             const std::function<void(std::ostream&)>& read_settings, const RunStreams& streams);

/// Reports an exception that no code expected: "Error: out of memory" for a
/// failed allocation, "Error: unexpected failure" for anything else, never
/// the exception's own text, on `err`. Returns the failure status.
int ReportException(const std::exception_ptr& failure, std::ostream& err);

}  // namespace loom
