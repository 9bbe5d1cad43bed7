#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace loom {

/// What a run operation gets: its positional arguments and its outputs.
/// Flag values are read from the variables of cmd/flags.h.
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

 private:
  const Command& command_;
  std::string_view version_string_;
};

}  // namespace loom
