#pragma once

// The API access details of one invocation: which project, with which token,
// at which endpoint (and with TLS, which certificates to trust), and how long
// a call may wait for its answer. Global flags win over the settings, which
// win over the built-in values.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/call_context.h"
#include "client/global_settings.h"
#include "util/expected.h"

namespace loom {

class PayLoomClient;

/// How long a call may wait for its answer when neither a flag nor the
/// settings say: configuration calls take milliseconds, and a script in CI
/// must not wait for ever on a platform that takes calls and never answers.
inline constexpr std::chrono::seconds kDefaultRequestTimeout{30};

/// How many calls that only read a command keeps in flight at once when
/// neither a flag nor the settings say: enough to hide most of a round trip
/// of tens of milliseconds behind the others, few enough for any server.
inline constexpr int kDefaultParallelism = 16;

/// The most an access token file may hold: a token is a line of text, so a
/// larger file is a mistake, and it is not read into memory.
inline constexpr size_t kMaxAccessTokenFileBytes = size_t{64} << 10;

/// The most a CA file may hold; the system's whole bundle takes a few hundred KiB.
inline constexpr size_t kMaxCAFileBytes = size_t{4} << 20;

/// Project ID, access token, API host, request timeout and trusted CA
/// certificates of one invocation.
struct Details {
  std::string ProjectID;
  std::string AccessToken;
  /// "HOST:PORT", "http://HOST:PORT" or "https://HOST:PORT" (ParseApiHost).
  std::string APIHost;
  /// How long each call may wait for its answer; zero waits without limit.
  std::chrono::nanoseconds RequestTimeout = kDefaultRequestTimeout;
  /// A PEM file of the CA certificates that a TLS endpoint's certificate must
  /// chain to; empty for the system's.
  std::string CAFile{};
  /// How many calls that only read may be in flight at once, from 1 to
  /// kMaxParallelism; calls that change the project are always made one at a
  /// time.
  int Parallelism = kDefaultParallelism;

  /// Fails, naming the value and never showing the token, when the project ID
  /// or the access token holds a character that cannot be sent to the API.
  Expected<void> Check() const;
  /// The context of a call: both credentials as metadata, also when empty,
  /// and RequestTimeout, counted from the start of each call.
  CallContext GetContext() const;
  /// A service client bound to a new gRPC channel to APIHost, with gRPC's own
  /// TLS (SslCredentials) for https://, once Check has passed; the channel
  /// connects at its first call; fails before connecting on a host that
  /// is not one, or a CA file that cannot be read or holds anything but
  /// certificates that parse (ReadCAFile).
  Expected<std::unique_ptr<PayLoomClient>> Grpc() const;
};

/// The endpoint dialled when neither the settings nor a flag names one.
std::string BuiltInAPIHost();

/// The access token held in the file at `path`: its content without one
/// trailing line end ("\n" or "\r\n") and without the spaces and tabs at
/// either end. Fails, naming the file and never showing its content, when it
/// cannot be read, is a pipe that does not deliver within `pipe_wait` (zero
/// waits without limit), is larger than kMaxAccessTokenFileBytes, is empty,
/// or holds a character that cannot be sent to the API.
Expected<std::string> ReadAccessTokenFile(const std::string& path,
                                          std::chrono::nanoseconds pipe_wait = kDefaultRequestTimeout);

/// Checks a file named by the settings (`key` is the key of kAccessTokenFileSetting
/// or kCAFileSetting) before it is read; the settings say where they came from.
using SettingsFileCheck = std::function<Expected<void>(std::string_view key, const std::string& path)>;

/// Reads a request timeout: a duration such as "30s", "1m30s" or "500ms", or
/// "0" for no deadline. Fails on a malformed or negative value, naming it and
/// `source`, where it was given ("--request-timeout").
Expected<std::chrono::nanoseconds> ParseRequestTimeout(std::string_view text, std::string_view source);

/// Reads the number of calls in flight of the parallelism setting: a whole
/// number from 1 to kMaxParallelism. Fails otherwise, naming the value, as a
/// flag's whole number is refused.
Expected<int> ParseParallelism(std::string_view text);

/// Builds the details from a settings lookup (a setting's key to its value,
/// "" when unset) and the global flags, each setting looked up by the key of
/// its row in kGlobalSettings; a flag replaces a value only when it is not
/// empty. The token is the first given of --access-token, --access-token-file,
/// the access token setting and the access token file setting; a file is read only
/// when it wins (ReadAccessTokenFile, within the request timeout). Fails when
/// the API host that wins is not one (ParseApiHost), the request timeout
/// (ParseRequestTimeout), the parallelism setting when no flag gives it
/// (ParseParallelism), and with what `check_file` says of an access token
/// file or CA file setting that wins, before the file is read.
Expected<Details> NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                             const GlobalOptions& flags, const SettingsFileCheck& check_file = {});

}  // namespace loom
