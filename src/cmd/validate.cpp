#include <string>
#include <vector>

#include "cmd/commands.h"
#include "cmd/file_selection.h"
#include "cmd/flags.h"
#include "cmd/validate_files.h"

namespace loom {

Expected<void> RunValidate(CommandRun& run) {
  TRY_ASSIGN(std::vector<std::string> paths, SelectFiles(run, flags::files, flags::dir, flags::recursive));
  // Invalid documents are reported on their FAIL lines; they do not fail the command.
  TRY(ValidateSelectedFiles(run, paths, flags::configVersion));
  return Ok();
}

}  // namespace loom
