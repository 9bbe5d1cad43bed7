#pragma once

// The flag variables. Commands that share a flag name share one variable; only
// one command runs per process, so the sharing is invisible.

#include <string>
#include <vector>

namespace loom::flags {

// Global flags, accepted by every command.
inline std::string cfgFile;            ///< --config-file
inline std::string ArgProjectID;       ///< --project-id
inline std::string ArgAccessToken;     ///< --access-token
inline std::string ArgAPIHost;         ///< --api-host
inline std::string ArgRequestTimeout;  ///< --request-timeout

// Local flags.
inline std::vector<std::string> files;     ///< -f/--file of apply, clean and validate
inline std::string dir;                    ///< -d/--dir of apply, clean and validate
inline bool recursive = false;             ///< -R/--recursive of apply, clean and validate
inline std::string configVersion = "v1";   ///< -v/--version of clean, generate and validate
inline bool prettyPrint = true;            ///< -p/--pretty of clean and generate
inline bool dryRun = false;                ///< --dry-run of apply
inline bool overWrite = false;             ///< -o/--overwrite of clean
inline bool cleanCheck = false;            ///< --check of clean
inline bool cleanDiff = false;             ///< --diff of clean
inline std::string outputFormat = "text";  ///< --output of validate
inline bool failInvalid = false;           ///< --fail-invalid of validate
inline std::string jobs;                   ///< --jobs of validate; empty for the number of cores
inline bool listTemplates = false;         ///< -l/--list of generate
inline std::string configTemplate;         ///< -c/--config of generate
inline std::string remoteVersion;          ///< -v/--version of self-update
inline bool versionShowDate = false;       ///< -d/--show-date of version
inline bool versionShowCommit = false;     ///< -c/--show-commit of version

}  // namespace loom::flags
