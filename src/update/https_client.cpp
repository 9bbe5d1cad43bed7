#include "update/https_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <memory>
#include <string_view>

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

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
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
  set(CURLOPT_WRITEDATA, static_cast<void*>(&response.body));
  if (code != CURLE_OK)
    return Unexpected(std::string("cannot set up the request: ") + curl.easy_strerror(code));

  code = curl.easy_perform(handle.get());
  if (code != CURLE_OK) {
    return Unexpected(std::string(error_text[0] != '\0' ? error_text : curl.easy_strerror(code)));
  }
  code = curl.easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &response.status);
  if (code != CURLE_OK) return Unexpected(std::string(curl.easy_strerror(code)));
  return response;
}

}  // namespace loom
