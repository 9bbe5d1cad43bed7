#include "cmd/root.h"

#include <exception>
#include <string>
#include <vector>

#include "cli/dispatch.h"
#include "cli/output.h"
#include "cmd/command_table.h"

namespace loom {

int Execute(std::string_view version_string, int argc, char** argv) {
  int status = kFailureStatus;
  // Every command writes to the console through the streams it is handed.
  const RunStreams streams{
      .out = console::Stdout(), .err = console::Stderr(), .out_colour = console::UseColour(1)};
  // Dispatch reports what commands throw; this catches what building the
  // tree or the arguments might.
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // The flags and settings of this invocation, which its command is handed.
    Invocation invocation;
    std::unique_ptr<Command> root = LoomCommandTree(invocation);
    status = Dispatch(*root, args, version_string, SettingsReader(invocation), streams);
  } catch (...) {
    status = ReportException(std::current_exception(), streams.err);
  }
  // Output that never arrived fails the invocation, whatever the command
  // made of it. When standard error is what fails, the report is lost too,
  // and the exit status alone tells.
  if (Expected<void> written = console::FlushAndCheck(); !written) {
    console::Stderr() << "Error: " << written.error().message << "\n";
    console::Flush();
    status = kFailureStatus;
  }
  return status;
}

}  // namespace loom
