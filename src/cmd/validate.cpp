#include "cmd/commands.h"
#include "cmd/file_selection.h"
#include "cmd/flags.h"
#include "cmd/validate_files.h"

namespace loom {

Expected<void> RunValidate(CommandRun& run) {
  TRY(SelectFiles(run));
  // Invalid documents are reported on their FAIL lines; they do not fail the command.
  TRY(ValidateSelectedFiles(run, flags::configVersion));
  return Ok();
}

}  // namespace loom
