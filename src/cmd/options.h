#pragma once

// The options of loom's commands: what their flags were parsed into, one
// value per command. The command table binds each flag to a member; the
// members' initialisers are the flags' defaults, shown in help.

#include <string>
#include <vector>

#include "batch/prune_set.h"
#include "client/global_settings.h"
#include "selection/file_selection.h"
#include "settings/settings_store.h"

namespace loom {

/// What every command's run gets beside its own options.
struct RunContext {
  GlobalOptions global{};    ///< the global flags (client/global_settings.h)
  SettingsStore settings{};  ///< the settings read for this invocation, once the flags are parsed
};

/// The largest --prune-limit accepted.
inline constexpr int kMaxPruneLimit = 1 << 30;

/// The most threads a pass may be given: more would only wait on one another and on the disk.
inline constexpr int kMaxJobs = 1024;

/// `loom apply`.
struct ApplyOptions {
  FileSelection selection{};              ///< -f, -d and -R
  bool dryRun = false;                    ///< --dry-run
  int jobs = 0;                           ///< --jobs; 0 for the cores the process may use
  bool prune = false;                     ///< --prune
  std::vector<std::string> pruneKinds{};  ///< --prune-kind
  int pruneLimit = kDefaultPruneLimit;    ///< --prune-limit
};

/// `loom clean`.
struct CleanOptions {
  FileSelection selection{};         ///< -f, -d and -R
  std::string configVersion = "v1";  ///< -v/--version
  bool prettyPrint = true;           ///< -p/--pretty
  bool overWrite = false;            ///< -o/--overwrite
  bool cleanCheck = false;           ///< --check
  bool cleanDiff = false;            ///< --diff
};

/// `loom diff`.
struct DiffOptions {
  FileSelection selection{};              ///< -f, -d and -R
  int jobs = 0;                           ///< --jobs; 0 for the cores the process may use
  bool prune = false;                     ///< --prune
  std::vector<std::string> pruneKinds{};  ///< --prune-kind
  int pruneLimit = kDefaultPruneLimit;    ///< --prune-limit
};

/// `loom schema`.
struct SchemaOptions {
  std::string outputDir{};  ///< --output-dir
};

/// `loom explain`.
struct ExplainOptions {
  std::string library{};              ///< --library
  std::string outputFormat = "text";  ///< --output
};

/// `loom generate`.
struct GenerateOptions {
  std::string configVersion = "v1";  ///< -v/--version
  bool prettyPrint = true;           ///< -p/--pretty
  bool listTemplates = false;        ///< -l/--list
  std::string configTemplate{};      ///< -c/--config
};

/// `loom list`.
struct ListOptions {
  std::string outputFormat = "table";  ///< --output
};

/// `loom match`.
struct MatchOptions {
  std::string outputFormat = "table";  ///< --output
};

/// `loom self-update`.
struct SelfUpdateOptions {
  std::string remoteVersion{};  ///< -v/--version
};

/// `loom validate`.
struct ValidateOptions {
  FileSelection selection{};          ///< -f, -d and -R
  std::string configVersion = "v1";   ///< -v/--version
  std::string outputFormat = "text";  ///< --output
  bool failInvalid = false;           ///< --fail-invalid
  int jobs = 0;                       ///< --jobs; 0 for the cores the process may use
  bool resolve = false;               ///< --resolve
  bool requireReferences = false;     ///< --require-references
};

/// `loom backup`.
struct BackupOptions {
  bool references = false;  ///< --references
};

/// `loom version`.
struct VersionOptions {
  bool versionShowDate = false;    ///< -d/--show-date
  bool versionShowCommit = false;  ///< -c/--show-commit
};

/// Everything one invocation's flags and settings are read into: the run
/// context and the options of each command that has flags.
struct Invocation {
  RunContext context{};
  ApplyOptions apply{};
  BackupOptions backup{};
  CleanOptions clean{};
  DiffOptions diff{};
  GenerateOptions generate{};
  ListOptions list{};
  MatchOptions match{};
  SelfUpdateOptions self_update{};
  ValidateOptions validate{};
  VersionOptions version{};
  SchemaOptions schema{};
  ExplainOptions explain{};
};

}  // namespace loom
