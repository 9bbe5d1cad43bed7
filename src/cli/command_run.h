#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace loom {

/// Where an invocation's text goes: the console's two streams when loom
/// runs, buffers when a test runs a command. The streams are kept in order
/// with each other by their owner; a command only writes to them.
struct RunStreams {
  /// Standard output: help, tables, settings lines.
  std::ostream& out;
  /// Standard error: a command's own output and error reports.
  std::ostream& err;
  /// Whether text for standard output may carry terminal colours.
  bool out_colour = false;
};

/// What a run operation gets: its positional arguments and its outputs.
/// Flag values reach it separately, in the options of its command.
class CommandRun {
 public:
  CommandRun(const Command& command, std::vector<std::string> positional, std::string_view version_string,
             const RunStreams& streams);

  /// The positional arguments, flags removed, in order.
  std::vector<std::string> args;

  /// The command's own output (status lines, documents, reports): standard
  /// error. Buffered; end lines with '\n' rather than std::endl.
  std::ostream& Out() const { return streams_.err; }

  /// Text written directly: tables, help, settings lines. Standard output.
  std::ostream& Stdout() const { return streams_.out; }

  /// Whether Stdout() may carry terminal colours.
  bool StdoutColour() const { return streams_.out_colour; }

  /// Writes out pending output, e.g. before a long wait on the network.
  void Flush() const;

  /// The build version string: version, commit hash and build time joined by "-".
  std::string_view VersionString() const { return version_string_; }

  /// The command being run.
  const Command& GetCommand() const { return command_; }

  /// Makes a successful run end the process with `status` instead of 0, for
  /// a command whose status tells its result (diff: 1 when anything differs).
  void SetExitStatus(int status) { exit_status_ = status; }

  /// The exit status of a successful run: 0 unless set.
  int ExitStatus() const { return exit_status_; }

 private:
  const Command& command_;
  std::string_view version_string_;
  RunStreams streams_;
  int exit_status_ = 0;
};

}  // namespace loom
