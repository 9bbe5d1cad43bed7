#pragma once

// Each global setting of loom, declared once: its flag, its key in a settings
// file, its environment variable, its help, what the manual says of it, the
// type of its value and the member its flag fills. The command table turns
// each row into a global flag with its completion, and into the manual's
// ENVIRONMENT and FILES entries (cmd/global_flags.cpp); NewDetails
// (details.cpp) reads the value of each row that wins, flag over environment
// over settings file. The rows sit here, in the lowest folder that both the
// command table and the code building the details may include, as plain data:
// the flag and manual types of cli/ are made from them above.

#include <array>
#include <string>

namespace loom {

/// The values of the global flags, as given: empty (0 for --parallelism,
/// which the flag parser has checked) when a flag is not.
struct GlobalOptions {
  std::string cfgFile{};             ///< --config-file
  std::string ArgProjectID{};        ///< --project-id
  std::string ArgAccessToken{};      ///< --access-token
  std::string ArgAPIHost{};          ///< --api-host
  std::string ArgRequestTimeout{};   ///< --request-timeout
  std::string ArgCAFile{};           ///< --ca-file
  std::string ArgAccessTokenFile{};  ///< --access-token-file
  int ArgParallelism = 0;            ///< --parallelism; 0 when not given
};

/// The most calls in flight a command may be given.
inline constexpr int kMaxParallelism = 256;

/// What a setting's value is, which says how it is read and completed.
enum class SettingType {
  kText,      ///< any text, taken as it is
  kFile,      ///< a file's path; its flag completes file names
  kHost,      ///< an API host, read by ParseApiHost
  kDuration,  ///< a request timeout, read by ParseRequestTimeout
  kCount,     ///< a whole number from 1 to kMaxParallelism, read by ParseParallelism
};

/// One global setting.
struct GlobalSetting {
  const char* flag;   ///< the flag's name, without the dashes
  const char* key;    ///< the key in a settings file, matched without regard to case; "" for none
  const char* env;    ///< the environment variable: the key in upper case; "" for none
  const char* help;   ///< the flag's help, with its default
  const char* holds;  ///< what the manual's ENVIRONMENT says the variable holds
  const char* note;   ///< what the manual adds after the precedence (the value when none is set); "" for none
  SettingType type = SettingType::kText;
  std::string GlobalOptions::*text = nullptr;  ///< the member a flag of text fills; null for a count
  int GlobalOptions::*count = nullptr;         ///< the member a flag of a count fills; null for text
  bool offline = false;                        ///< whether commands that never call the platform read it
};

inline constexpr GlobalSetting kConfigFileSetting{
    .flag = "config-file",
    .key = "",
    .env = "",
    .help = "configuration file (default is $HOME/.loom.yaml)",
    .holds = "",
    .note = "",
    .type = SettingType::kFile,
    .text = &GlobalOptions::cfgFile,
    .offline = true,
};
inline constexpr GlobalSetting kProjectIDSetting{
    .flag = "project-id",
    .key = "projectID",
    .env = "PROJECTID",
    .help = "project ID",
    .holds = "the project ID",
    .note = "",
    .type = SettingType::kText,
    .text = &GlobalOptions::ArgProjectID,
};
inline constexpr GlobalSetting kAccessTokenSetting{
    .flag = "access-token",
    .key = "accessToken",
    .env = "ACCESSTOKEN",
    .help = "Access Token",
    .holds = "the access token",
    .note = "",
    .type = SettingType::kText,
    .text = &GlobalOptions::ArgAccessToken,
};
inline constexpr GlobalSetting kAPIHostSetting{
    .flag = "api-host",
    .key = "apiHost",
    .env = "APIHOST",
    .help = "API Host",
    .holds = "the API's host:port",
    .note = "the platform's public endpoint on port 9050 when none is set",
    .type = SettingType::kHost,
    .text = &GlobalOptions::ArgAPIHost,
};
inline constexpr GlobalSetting kRequestTimeoutSetting{
    .flag = "request-timeout",
    .key = "requestTimeout",
    .env = "REQUESTTIMEOUT",
    .help = "deadline of each API call, such as 30s, 1m30s or 500ms; 0 for none (default 30s)",
    .holds = "the deadline of each call, such as 30s or 500ms, 0 for none",
    .note = "30s when none is set",
    .type = SettingType::kDuration,
    .text = &GlobalOptions::ArgRequestTimeout,
};
inline constexpr GlobalSetting kCAFileSetting{
    .flag = "ca-file",
    .key = "caFile",
    .env = "CAFILE",
    .help = "PEM file of the CA certificates to trust for an https:// API host (default: the system's)",
    .holds = "the PEM file of the CA certificates to trust for an https:// API host",
    .note = "the system's when none is set",
    .type = SettingType::kFile,
    .text = &GlobalOptions::ArgCAFile,
};
inline constexpr GlobalSetting kAccessTokenFileSetting{
    .flag = "access-token-file",
    .key = "accessTokenFile",
    .env = "ACCESSTOKENFILE",
    .help = "file holding the Access Token",
    .holds = "the file holding the access token",
    .note = "read only when no access token is given directly, by flag, variable or settings file",
    .type = SettingType::kFile,
    .text = &GlobalOptions::ArgAccessTokenFile,
};
inline constexpr GlobalSetting kParallelismSetting{
    .flag = "parallelism",
    .key = "parallelism",
    .env = "PARALLELISM",
    .help =
        "API calls that only read kept in flight at once, from 1 to 256; changes are always made one at a "
        "time (default 16)",
    .holds = "how many calls that only read are in flight at once, 1 to 256",
    .note = "16 when none is set",
    .type = SettingType::kCount,
    .count = &GlobalOptions::ArgParallelism,
};

/// Every global setting, in the order of the settings file's keys in the manual.
inline constexpr std::array<const GlobalSetting*, 8> kGlobalSettings{
    &kConfigFileSetting,     &kProjectIDSetting, &kAccessTokenSetting,     &kAPIHostSetting,
    &kRequestTimeoutSetting, &kCAFileSetting,    &kAccessTokenFileSetting, &kParallelismSetting};

}  // namespace loom
