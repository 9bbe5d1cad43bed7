#include "update/https_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "util/file_io.h"
#include "util/shared_library.h"

namespace loom {
namespace {

constexpr long kMaxRedirects = 10;

// The few libcurl functions used, resolved from the shared object at run time.
struct CurlApi {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* handle) = nullptr;
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  void (*easy_cleanup)(CURL* handle) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
};

Expected<CurlApi> LoadCurl() {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    return Unexpected(std::string("cannot load libcurl: ") + (reason ? reason : "unknown reason"));
  }
  CurlApi api;
  bool ok = ResolveSymbol(library, "curl_global_init", api.global_init) &&
            ResolveSymbol(library, "curl_easy_init", api.easy_init) &&
            ResolveSymbol(library, "curl_easy_setopt", api.easy_setopt) &&
            ResolveSymbol(library, "curl_easy_perform", api.easy_perform) &&
            ResolveSymbol(library, "curl_easy_getinfo", api.easy_getinfo) &&
            ResolveSymbol(library, "curl_easy_cleanup", api.easy_cleanup) &&
            ResolveSymbol(library, "curl_easy_strerror", api.easy_strerror);
  if (!ok) return Unexpected("cannot load libcurl: a required function is missing");
  CURLcode code = api.global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    return Unexpected(std::string("cannot initialise libcurl: ") + api.easy_strerror(code));
  // The library stays loaded for the rest of the process.
  return api;
}

// Loads libcurl once, on first use; later calls return the same outcome.
const Expected<CurlApi>& Curl() {
  static const Expected<CurlApi> api = LoadCurl();
  return api;
}

// Where the body goes, and why taking it was given up.
struct BodySink {
  std::string* body = nullptr;
  size_t max_bytes = 0;
  std::string refusal;
};

// Called by libcurl with each piece of the body. Nothing may be thrown
// through libcurl's C frames: a failure is kept in the sink, and returning
// less than was given aborts the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  BodySink& sink = *static_cast<BodySink*>(user);
  const size_t length = size * count;
  try {
    if (length > sink.max_bytes - sink.body->size()) {
      sink.refusal = "the answer exceeds the limit of " + SizeText(sink.max_bytes);
      return 0;
    }
    sink.body->append(data, length);
    return length;
  } catch (...) {
    sink.refusal = "the answer cannot be held in memory";
    return 0;
  }
}

// "30 s" or "1500 ms".
std::string DurationText(std::chrono::milliseconds duration) {
  const long long ms = duration.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool HasHttpsScheme(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

std::string Scheme(std::string_view url) {
  size_t colon = url.find(':');
  return std::string(colon == std::string_view::npos ? std::string_view() : url.substr(0, colon));
}

}  // namespace

Expected<HttpsResponse> HttpsGet(const std::string& url, const HttpsOptions& options) {
  if (!HasHttpsScheme(url)) return Unexpected("unsupported protocol scheme \"" + Scheme(url) + "\"");
  const Expected<CurlApi>& loaded = Curl();
  if (!loaded) return Unexpected(loaded.error());
  const CurlApi& curl = *loaded;

  std::unique_ptr<CURL, void (*)(CURL*)> handle(curl.easy_init(), curl.easy_cleanup);
  if (!handle) return Unexpected("cannot create a libcurl handle");

  HttpsResponse response;
  BodySink sink{&response.body, options.max_body_bytes, ""};
  char error_text[CURL_ERROR_SIZE] = {};
  // Every option must take: a request that would not be restricted to https,
  // or not verify the server, is never made.
  CURLcode code = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (code == CURLE_OK) code = curl.easy_setopt(handle.get(), option, value);
  };
  set(CURLOPT_ERRORBUFFER, static_cast<char*>(error_text));
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_bundle.empty()) set(CURLOPT_CAINFO, options.ca_bundle.c_str());
  set(CURLOPT_WRITEFUNCTION, &AppendBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
  // Time limits without signals, which would reach the whole process.
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  set(CURLOPT_LOW_SPEED_LIMIT, options.low_speed_bytes);
  set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.low_speed_time.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  // A length announced above the limit is refused before the body comes.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  if (code != CURLE_OK)
    return Unexpected(std::string("cannot set up the request: ") + curl.easy_strerror(code));

  const auto started = std::chrono::steady_clock::now();
  code = curl.easy_perform(handle.get());
  if (code == CURLE_WRITE_ERROR && !sink.refusal.empty()) return Unexpected(sink.refusal);
  if (code == CURLE_FILESIZE_EXCEEDED) {
    return Unexpected("the answer exceeds the limit of " + SizeText(options.max_body_bytes));
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // One code stands for every time limit; what was reached tells them apart.
    curl_off_t connected = 0;
    curl.easy_getinfo(handle.get(), CURLINFO_APPCONNECT_TIME_T, &connected);
    if (connected == 0 && options.connect_timeout <= options.total_timeout) {
      return Unexpected("no connection within " + DurationText(options.connect_timeout));
    }
    // A stall is noticed only once low_speed_time has passed; libcurl may end
    // the whole request a fraction of a millisecond before our own count does.
    const auto elapsed = std::chrono::steady_clock::now() - started;
    if (elapsed >= options.total_timeout || elapsed < options.low_speed_time) {
      return Unexpected("the transfer took longer than " + DurationText(options.total_timeout));
    }
    return Unexpected("the transfer stalled: less than " + std::to_string(options.low_speed_bytes) +
                      " bytes a second for " + DurationText(options.low_speed_time));
  }
  if (code != CURLE_OK) {
    return Unexpected(std::string(error_text[0] != '\0' ? error_text : curl.easy_strerror(code)));
  }
  code = curl.easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &response.status);
  if (code != CURLE_OK) return Unexpected(std::string(curl.easy_strerror(code)));
  return response;
}

}  // namespace loom
