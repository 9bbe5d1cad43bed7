#include "client/details.h"

#include <charconv>

#include "client/api_endpoint.h"
#include "client/grpc_channel.h"
#include "client/metadata_value.h"
#include "client/payloom_client.h"
#include "client/trusted_certificates.h"
#include "record/duration_text.h"
#include "util/file_io.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr const char* kProjectIDKey = "loom-project-id";
constexpr const char* kAccessTokenKey = "loom-access-token";
constexpr std::string_view kMetadataRule = "; only printable ASCII characters can be sent to the API";
constexpr std::string_view kSpaceRule = " begins or ends with a space, which cannot be sent to the API";

bool HasSpaceAtAnEnd(std::string_view value) {
  return !value.empty() && (value.front() == ' ' || value.back() == ' ');
}

// `text` without the spaces and tabs at either end.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of a setting of text that wins, and where it was given.
struct Given {
  std::string value;
  std::string source;  // the flag with its dashes, or the key and " setting" for the environment and the file
  bool by_flag = false;  // whether the flag gave it
};

// The setting's flag when it is not empty, else what `lookup` finds of it (the
// environment, then the settings file), else "".
template <typename Lookup>
Given Winning(const GlobalSetting& setting, const GlobalOptions& flags, const Lookup& lookup) {
  if (const std::string& flag = flags.*setting.text; !flag.empty()) {
    return {flag, "--" + std::string(setting.flag), true};
  }
  return {lookup(setting), std::string(setting.key) + " setting"};
}

}  // namespace

std::string BuiltInAPIHost() { return std::string(LOOM_DEFAULT_API_HOST) + ":9050"; }

CallContext Details::GetContext() const {
  return CallContext{{{kProjectIDKey, ProjectID}, {kAccessTokenKey, AccessToken}}, RequestTimeout};
}

Expected<void> Details::Check() const {
  if (std::optional<std::string> problem = MetadataValueProblem(ProjectID)) {
    return Unexpected("project ID " + QuoteText(ProjectID) + " holds " + *problem +
                      std::string(kMetadataRule));
  }
  // The token is a secret: the message says where the fault is, not what it is.
  if (std::optional<std::string> problem = MetadataValueProblem(AccessToken)) {
    return Unexpected("access token holds " + *problem + std::string(kMetadataRule));
  }
  // A space at either end of a header value is refused by the protocol: a
  // strict server drops the header, and the user would see Unauthenticated
  // without a hint.
  if (HasSpaceAtAnEnd(ProjectID)) return Unexpected("project ID" + std::string(kSpaceRule));
  if (HasSpaceAtAnEnd(AccessToken)) return Unexpected("access token" + std::string(kSpaceRule));
  return Ok();
}

Expected<std::unique_ptr<PayLoomClient>> Details::Grpc() const {
  TRY(Check());
  TRY_ASSIGN(ApiEndpoint endpoint, ParseApiHost(APIHost, "API host"));
  std::shared_ptr<grpc::Channel> channel;
  if (endpoint.tls) {
    TRY_ASSIGN(std::string trusted,
               CAFile.empty() ? ReadSystemCertificates() : ReadCAFile(CAFile, RequestTimeout));
    channel = OpenTlsChannel(endpoint.target, trusted);
  } else {
    channel = OpenPlaintextChannel(endpoint.target);
  }
  // gRPC makes a channel for any target and connects at the first call, whose
  // error says what went wrong; no channel at all is a fault of the library.
  if (channel == nullptr) return Unexpected("failed to set up a connection to " + APIHost);
  return std::make_unique<PayLoomClient>(std::move(channel));
}

Expected<std::chrono::nanoseconds> ParseRequestTimeout(std::string_view text, std::string_view source) {
  const std::string invalid = "invalid " + std::string(source) + " " + QuoteText(text) + ": ";
  int64_t nanoseconds = 0;
  if (!ParseDurationText(text, nanoseconds)) {
    return Unexpected(invalid + "expected a duration such as 30s, 1m30s or 500ms, or 0 for no deadline");
  }
  if (nanoseconds < 0) {
    return Unexpected(invalid + "a request timeout cannot be negative; 0 means no deadline");
  }
  return std::chrono::nanoseconds(nanoseconds);
}

Expected<int> ParseParallelism(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxParallelism) {
    return Unexpected("invalid argument " + QuoteText(text) + " for " + QuoteText(kParallelismSetting.key) +
                      " setting: must be a whole number from 1 to " + std::to_string(kMaxParallelism));
  }
  return value;
}

Expected<std::string> ReadAccessTokenFile(const std::string& path, std::chrono::nanoseconds pipe_wait) {
  Expected<std::string> content = ReadWholeFile(path, ReadLimits{kMaxAccessTokenFileBytes, true, pipe_wait});
  if (!content) return Unexpected("access token file: " + content.error().message);
  std::string_view text = *content;
  if (text.ends_with("\r\n")) {
    text.remove_suffix(2);
  } else if (text.ends_with('\n')) {
    text.remove_suffix(1);
  }
  // Spaces and tabs around a token are how it was written down, never part
  // of it: no token can be sent with them.
  std::string token(Trimmed(text));
  // The file holds a secret: messages name the file and the fault, never the content.
  const std::string file = "access token file " + VisibleText(path);
  if (token.empty()) return Unexpected(file + " is empty");
  if (std::optional<std::string> problem = MetadataValueProblem(token)) {
    return Unexpected(file + " holds " + *problem + std::string(kMetadataRule));
  }
  return token;
}

Expected<Details> NewDetails(const std::function<std::string(const std::string&)>& settings_lookup,
                             const GlobalOptions& flags, const SettingsFileCheck& check_file) {
  const auto lookup = [&settings_lookup](const GlobalSetting& setting) {
    return settings_lookup(setting.key);
  };
  Details details;
  const Given project = Winning(kProjectIDSetting, flags, lookup);
  details.ProjectID = project.value;
  const Given host = Winning(kAPIHostSetting, flags, lookup);
  details.APIHost = host.value.empty() ? BuiltInAPIHost() : host.value;
  const Given ca_file = Winning(kCAFileSetting, flags, lookup);
  details.CAFile = ca_file.value;
  if (!ca_file.by_flag && !ca_file.value.empty() && check_file)
    TRY(check_file(kCAFileSetting.key, ca_file.value));
  // The host is read here too, so that a bad one is refused before anything is done.
  TRY(ParseApiHost(details.APIHost, host.source));
  // Only the value that wins is read: a flag makes a bad setting harmless.
  const Given request_timeout = Winning(kRequestTimeoutSetting, flags, lookup);
  if (!request_timeout.value.empty()) {
    TRY_ASSIGN(details.RequestTimeout, ParseRequestTimeout(request_timeout.value, request_timeout.source));
  }
  if (flags.*kParallelismSetting.count != 0) {
    details.Parallelism = flags.*kParallelismSetting.count;
  } else if (std::string parallelism = lookup(kParallelismSetting); !parallelism.empty()) {
    TRY_ASSIGN(details.Parallelism, ParseParallelism(parallelism));
  }
  // A token given directly wins over a file at the same level; a flag of
  // either kind wins over the settings. Only the file that wins is read.
  const Given token = Winning(kAccessTokenSetting, flags, lookup);
  const Given token_file = Winning(kAccessTokenFileSetting, flags, lookup);
  if (token.by_flag || (!token_file.by_flag && !token.value.empty())) {
    details.AccessToken = token.value;
  } else if (!token_file.value.empty()) {
    if (!token_file.by_flag && check_file) TRY(check_file(kAccessTokenFileSetting.key, token_file.value));
    TRY_ASSIGN(details.AccessToken, ReadAccessTokenFile(token_file.value, details.RequestTimeout));
  }
  return details;
}

}  // namespace loom
