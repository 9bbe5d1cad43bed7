#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/calls_ahead.h"
#include "client/grpc_config_service.h"
#include "cmd/commands.h"
#include "cmd/invocation_details.h"
#include "configuration/object/project_kind.h"
#include "configuration/references/document_references.h"
#include "json/reindent.h"
#include "util/fresh_file.h"
#include "util/private_directory.h"
#include "util/quote.h"
#include "util/replace_file.h"
#include "util/staged_directory.h"

namespace loom {
namespace {

// The backup holds connector credentials: it is for its owner's eyes only.
constexpr mode_t kBackupFileMode = 0600;
constexpr std::string_view kIndent = "  ";

// Local time as 2022-04-13--14-24-56.
std::string TimeStamp(std::time_t when) {
  std::tm local{};
  tzset();
  localtime_r(&when, &local);
  char text[64];
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%d--%H-%M-%S", &local);
  return std::string(text, length);
}

// Kinds and IDs come from the platform and become folder and file names:
// each must name one entry inside its folder and nothing else.
bool IsPlainPathComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Writes the re-indented document into a new file at `path`.
Expected<void> WriteDocument(const std::string& path, std::string_view document) {
  auto produce = [document](const FileSink& sink) {
    // Written as it is re-indented: the text is never held whole in memory.
    return ReindentTo(document, kIndent, kMaxReindentedSize, sink);
  };
  TRY_ASSIGN(bool created, WriteFreshFile(path, produce, kBackupFileMode));
  if (created) return Ok();
  // Only a backup of the same second, or an item listed twice, finds a file
  // there already; it is replaced whole, never written through.
  return ReplaceFileFrom(path, produce, kBackupFileMode);
}

// The variables a backup with references names, each with the configuration it is for.
using BackupVariables = std::map<std::string, std::string>;

// `document` with its secrets replaced by references, their variables added
// to `variables`. Two configurations whose names spell one variable are
// refused: one value would be sent for both.
Expected<std::string> WithReferences(const ConfigurationListItem& item, const std::string& document,
                                     BackupVariables& variables) {
  ReferencedDocument referenced = ReplaceSecretsWithReferences(document, item.Kind, item.ID);
  const std::string owner = item.Kind + "/" + item.ID;
  for (const std::string& name : referenced.variables) {
    auto [at, added] = variables.emplace(name, owner);
    if (!added && at->second != owner) {
      return Unexpected("cannot backup with references: " + QuoteText(at->second) + " and " +
                        QuoteText(owner) + " would both read variable " + name);
    }
  }
  return std::move(referenced.text);
}

// Lists the configurations of `kind` (all when empty) and writes each into
// its kind's folder under `directory`; with `variables`, secrets as references.
Expected<void> WriteItems(ConfigService& service, const std::string& kind, const std::string& directory,
                          BackupVariables* variables) {
  TRY_ASSIGN(std::vector<ConfigurationListItem> items, service.ConfigurationList(kind, ""));
  // The documents of the items written, fetched ahead in the listing's order.
  std::vector<const ConfigurationListItem*> written;
  for (const ConfigurationListItem& item : items) {
    if (item.Kind != kProjectKind) written.push_back(&item);
  }
  CallsAhead<Expected<std::string>> documents(
      written.size(), service.Parallelism(),
      [&service, &written](size_t n) { return service.ConfigurationGet(written[n]->Kind, written[n]->ID); },
      [&service] { service.CancelCalls(); });
  std::set<std::string> kind_directories;
  for (const ConfigurationListItem* listed : written) {
    const ConfigurationListItem& item = *listed;
    if (!IsPlainPathComponent(item.Kind) || !IsPlainPathComponent(item.ID)) {
      return Unexpected("cannot backup configuration of kind " + QuoteText(item.Kind) + " with ID " +
                        QuoteText(item.ID) + ": kind and ID must each be a plain file name");
    }
    const std::string kind_directory = directory + "/" + item.Kind;
    if (kind_directories.insert(item.Kind).second) TRY(MakePrivateDirectory(kind_directory));
    TRY_ASSIGN(std::string document, documents.Next());
    if (variables != nullptr) {
      TRY_ASSIGN(document, WithReferences(item, document, *variables));
    }
    TRY_ASSIGN(size_t size, ReindentedSize(document, kIndent));
    if (size > kMaxReindentedSize) {
      return Unexpected("cannot backup configuration of kind " + QuoteText(item.Kind) + " with ID " +
                        QuoteText(item.ID) + ": re-indented, the document would take " +
                        std::to_string(size) + " bytes, more than the limit of " +
                        std::to_string(kMaxReindentedSize >> 20) + " MiB");
    }
    TRY(WriteDocument(kind_directory + "/" + item.ID + ".json", document));
  }
  return Ok();
}

}  // namespace

Expected<void> RunBackup(CommandRun& run, const RunContext& context, const BackupOptions& options) {
  return BackupConfigurations(run, context, options, &OpenConfigService);
}

Expected<void> BackupConfigurations(CommandRun& run, const RunContext& context, const BackupOptions& options,
                                    const ConfigServiceOpener& open_service) {
  const std::time_t started = std::time(nullptr);
  TRY_ASSIGN(Details details, InvocationDetails(context));
  TRY_ASSIGN(std::unique_ptr<ConfigService> service, open_service(details));
  std::string directory = "loom-" + TimeStamp(started);
  std::string kind;
  if (!run.args.empty()) {
    if (IsProjectKind(run.args[0])) return Unexpected("cannot backup kind: Project configs");
    kind = run.args[0];
    // The kind names the backup folder, as the platform's kinds and IDs name
    // the folders and files inside it.
    if (!IsPlainPathComponent(kind)) {
      return Unexpected("cannot backup kind " + QuoteText(kind) + ": a kind must be a plain file name");
    }
    directory += "-" + kind;
  }
  // The folder takes its name only once every file in it is complete and on
  // disk: a backup killed part-way, or one that fails, leaves its partial
  // folder under a name that says so, and nothing that looks finished.
  TRY_ASSIGN(StagedDirectory staged, StagedDirectory::Beside(directory));
  BackupVariables variables;
  TRY(WriteItems(*service, kind, staged.path(), options.references ? &variables : nullptr));
  TRY(staged.Commit());
  // What a restore needs set, one name a line, for a script or a secret store.
  for (const auto& [name, owner] : variables) run.Stdout() << name << "\n";
  return Ok();
}

}  // namespace loom
