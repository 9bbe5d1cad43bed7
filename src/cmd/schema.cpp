/*
 * Prints the JSON schema of the document model, or of one kind, to standard output, or writes
 * schema files into a folder. RunSchema checks the arguments before it touches the disk, so an
 * unknown kind creates no folder.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "cli/suggestions.h"
#include "cmd/commands.h"
#include "configuration/schema/json_schema.h"
#include "util/file_io.h"
#include "util/quote.h"
#include "util/replace_file.h"

namespace loom {
namespace {

// The folder the files go to, made when it is missing.
Expected<void> MakeFolder(const std::string& dir) {
  // An existing folder is fine, so the command can be repeated. Only the last path component is
  // created; its parent must exist.
  if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST) return Ok();
  return Unexpected(OsErrorText("mkdir", dir, errno));
}

}  // namespace

std::string UnknownKindMessage(const DocumentModel& model, std::string_view kind) {
  std::vector<std::string> kinds;
  for (const KindModel& k : model.kinds) kinds.push_back(k.kind);
  std::string message = "unknown kind " + QuoteText(kind);
  std::vector<std::string> close = SuggestNames(kinds, kind);
  if (!close.empty()) {
    message += ": did you mean ";
    for (size_t i = 0; i < close.size(); ++i) {
      // The last name is joined with "or" and earlier ones with commas, as in "a, b or c".
      if (i > 0) message += i + 1 == close.size() ? " or " : ", ";
      message += close[i];
    }
  }
  return message;
}

Expected<void> RunSchema(CommandRun& run, const SchemaOptions& options) {
  if (run.args.size() > 1) return Unexpected("schema takes at most one kind");
  const DocumentModel model = ModelOf();
  std::string kind = run.args.empty() ? std::string() : run.args[0];
  if (!kind.empty() && model.FindKind(kind) == nullptr) return Unexpected(UnknownKindMessage(model, kind));
  if (options.outputDir.empty()) {
    run.Stdout() << JsonSchemaText(model, kind);
    return Ok();
  }
  TRY(MakeFolder(options.outputDir));
  auto write = [&](std::string_view one) -> Expected<void> {
    return ReplaceFile(options.outputDir + "/" + SchemaFileName(one), JsonSchemaText(model, one), 0644);
  };
  if (!kind.empty()) return write(kind);
  // The empty kind stands for the whole model, as on standard output, and its file comes before
  // those of the kinds.
  TRY(write({}));
  // The first failure ends the loop and leaves the files already written in place.
  for (const KindModel& each : model.kinds) TRY(write(each.kind));
  return Ok();
}

}  // namespace loom
