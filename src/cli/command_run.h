#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace loom {

/// What a run operation gets: its positional arguments and its outputs.
/// Flag values reach it separately, in the options of its command.
class CommandRun {
 public:
  CommandRun(const Command& command, std::vector<std::string> positional, std::string_view version_string);

  /// The positional arguments, flags removed, in order.
  std::vector<std::string> args;

  /// The command's own output (status lines, documents, reports): standard
  /// error. Buffered; end lines with '\n' rather than std::endl.
  std::ostream& Out() const;

  /// Text written directly: tables, help, settings lines. Standard output.
  std::ostream& Stdout() const;

  /// Prints the command's help on standard output, as --help does; for
  /// commands that show their help before an argument error.
  void PrintHelp() const;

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
  int exit_status_ = 0;
};

}  // namespace loom
