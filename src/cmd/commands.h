#pragma once

// The run operations of loom's eighteen commands, one per file of this folder.
// The rows of the command tree (commands_online.cpp, commands_offline.cpp)
// bind each to its command and to the options its flags are parsed into.
// Each online command has a second entry point beside it that takes the
// opener of its service, which tests hand a fake; the Run* entry point opens
// the API.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_run.h"
#include "client/config_service.h"
#include "cmd/options.h"
#include "configuration/schema/document_model.h"
#include "util/expected.h"

namespace loom {

/// The longest that completion waits for the IDs a project stores: a shell
/// waits for them before it offers anything.
inline constexpr std::chrono::seconds kStoredIdsTimeout{2};

/// The IDs of the configurations of `kind` stored on the project, for
/// completion: asked through `open_service` with the details of `context`,
/// waiting at most kStoredIdsTimeout (less when the request timeout says so).
/// None, and nothing printed, when the kind is the project's, the project ID
/// or access token is missing, or anything fails.
std::vector<std::string> StoredIdCandidates(const RunContext& context, const std::string& kind,
                                            const ConfigServiceOpener& open_service);

/// `loom apply`.
Expected<void> RunApply(CommandRun& run, const RunContext& context, const ApplyOptions& options);

/// `loom apply` with the service opened by `open_service` instead of the API:
/// validates every selected file, then sends the valid ones one by one.
Expected<void> ApplySelectedFiles(CommandRun& run, const RunContext& context, const ApplyOptions& options,
                                  const ConfigServiceOpener& open_service);

/// `loom backup`.
Expected<void> RunBackup(CommandRun& run, const RunContext& context, const BackupOptions& options);

/// `loom backup` with the service opened by `open_service`: writes every
/// stored configuration (of the kind given) into a new folder
/// "loom-<local time>[-KIND]" of the working directory.
Expected<void> BackupConfigurations(CommandRun& run, const RunContext& context, const BackupOptions& options,
                                    const ConfigServiceOpener& open_service);

/// `loom clean`.
Expected<void> RunClean(CommandRun& run, const CleanOptions& options);

/// `loom delete`.
Expected<void> RunDelete(CommandRun& run, const RunContext& context);

/// `loom delete` with the service opened by `open_service`: deletes the
/// stored configuration of the kind and ID given.
Expected<void> DeleteConfiguration(CommandRun& run, const RunContext& context,
                                   const ConfigServiceOpener& open_service);

/// The exit status of `loom diff` when a document differs from the project.
inline constexpr int kDiffersStatus = 1;

/// `loom diff`.
Expected<void> RunDiff(CommandRun& run, const RunContext& context, const DiffOptions& options);

/// `loom diff` with the service opened by `open_service` instead of the API:
/// validates every selected file, then prints on standard output a unified
/// diff from each stored configuration to its document. When anything
/// differs, the run's exit status becomes kDiffersStatus.
Expected<void> DiffSelectedFiles(CommandRun& run, const RunContext& context, const DiffOptions& options,
                                 const ConfigServiceOpener& open_service);

/// `loom disable` (`disable` true) and `loom enable` (false): fetches the
/// stored configuration of the kind and ID given, sets the "disabled" member
/// of its metadata and applies it back, also when it already had that value.
/// Project configurations are refused before any call.
Expected<void> RunDisableConfig(CommandRun& run, const RunContext& context, bool disable);

/// RunDisableConfig with the service opened by `open_service`.
Expected<void> SetConfigurationDisabled(CommandRun& run, const RunContext& context, bool disable,
                                        const ConfigServiceOpener& open_service);

/// `loom schema`: the JSON Schema of every document, or of the kind given,
/// on standard output or with --output-dir as files.
Expected<void> RunSchema(CommandRun& run, const SchemaOptions& options);

/// `loom explain`: a kind's fields, one field, or a library's credentials.
Expected<void> RunExplain(CommandRun& run, const ExplainOptions& options);

/// "unknown kind \"KIND\"", with the kinds of `model` it may have meant.
std::string UnknownKindMessage(const DocumentModel& model, std::string_view kind);

/// `loom generate`.
Expected<void> RunGenerate(CommandRun& run, const GenerateOptions& options);

/// `loom get`.
Expected<void> RunGet(CommandRun& run, const RunContext& context);

/// `loom get` with the service opened by `open_service`: prints the stored
/// document of the kind and ID given.
Expected<void> GetConfiguration(CommandRun& run, const RunContext& context,
                                const ConfigServiceOpener& open_service);

/// `loom health`.
Expected<void> RunHealth(CommandRun& run, const RunContext& context);

/// `loom health` with the service opened by `open_service`: pings the
/// platform, then lists a kind no project has to check the credentials.
Expected<void> CheckHealth(CommandRun& run, const RunContext& context,
                           const ConfigServiceOpener& open_service);

/// `loom list`.
Expected<void> RunList(CommandRun& run, const RunContext& context, const ListOptions& options);

/// `loom list` with the service opened by `open_service`.
Expected<void> ListConfigurations(CommandRun& run, const RunContext& context, const ListOptions& options,
                                  const ConfigServiceOpener& open_service);

/// How list and match print the stored configurations.
enum class ListingFormat { kTable, kJson };

/// The format --output names ("table" or "json"), or an error naming the
/// accepted ones.
Expected<ListingFormat> ParseListingFormat(std::string_view name);

/// The table of stored configurations shown by list and match: one row per
/// item that is not a project item, numbered by the item's 1-based position
/// in `items`, so that skipped items leave gaps in the numbering.
std::string ListingTable(const std::vector<ConfigurationListItem>& items);

/// The stored configurations as list and match print them for programs: a
/// JSON array of objects with kind, id, description and disabled, in the
/// order of `items`, project items left out as the table leaves them out,
/// ending in a line feed. The platform's text is JSON string content only.
std::string ListingJson(const std::vector<ConfigurationListItem>& items);

/// `items` on the run's standard output in `format`.
void PrintListing(CommandRun& run, const std::vector<ConfigurationListItem>& items, ListingFormat format);

/// `loom match`.
Expected<void> RunMatch(CommandRun& run, const RunContext& context, const MatchOptions& options);

/// `loom match` with the service opened by `open_service`: the stored
/// configurations that apply to the charge ID given (of the kind given).
Expected<void> MatchConfigurations(CommandRun& run, const RunContext& context, const MatchOptions& options,
                                   const ConfigServiceOpener& open_service);

/// `loom self-update`.
Expected<void> RunSelfUpdate(CommandRun& run, const SelfUpdateOptions& options);

/// `loom validate`.
Expected<void> RunValidate(CommandRun& run, const ValidateOptions& options);

/// `loom verify`.
Expected<void> RunVerify(CommandRun& run, const RunContext& context);

/// `loom verify` with the service opened by `open_service`: the platform's
/// verification of the connection of the kind and ID given.
Expected<void> VerifyConnection(CommandRun& run, const RunContext& context,
                                const ConfigServiceOpener& open_service);

/// `loom version`.
Expected<void> RunVersion(CommandRun& run, const VersionOptions& options);

/// The lines `loom version` prints for the build version string: the version
/// line, then the build time line (with `show_date`) and the commit line (with
/// `show_commit`) when the version string has those parts.
std::string VersionReport(std::string_view version_string, bool show_date, bool show_commit);

}  // namespace loom
