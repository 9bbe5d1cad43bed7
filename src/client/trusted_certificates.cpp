#include "client/trusted_certificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <memory>

#include "client/details.h"
#include "util/file_io.h"
#include "util/quote.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

// One line of `text` from `start`, without its line end ("\n" or "\r\n");
// `next` is set to where the following line starts.
std::string_view LineAt(std::string_view text, size_t start, size_t& next) {
  size_t end = text.find('\n', start);
  next = end == std::string_view::npos ? text.size() : end + 1;
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(start, end - start);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Whether OpenSSL reads `block`, one PEM block, as one certificate.
bool IsCertificate(std::string_view block) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(block.data(), static_cast<int>(block.size())),
                                                &BIO_free);
  if (bio == nullptr) return false;
  std::unique_ptr<X509, decltype(&X509_free)> certificate(
      PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free);
  ERR_clear_error();
  return certificate != nullptr;
}

}  // namespace

Expected<std::string> CheckedCertificates(std::string_view pem, std::string_view name) {
  std::string blocks;
  size_t count = 0;
  size_t line_number = 0;
  for (size_t start = 0, next = 0; start < pem.size(); start = next) {
    std::string_view line = LineAt(pem, start, next);
    ++line_number;
    if (!line.starts_with(kBegin)) continue;
    ++count;
    const std::string where = std::string(name) + ": block " + std::to_string(count) + " (line " +
                              std::to_string(line_number) + ")";
    // The block runs to its END line; one without is damaged.
    const size_t block_start = start;
    bool ended = false;
    while (next < pem.size()) {
      std::string_view inner = LineAt(pem, next, next);
      ++line_number;
      if (inner.starts_with(kEnd)) {
        ended = true;
        break;
      }
    }
    if (!ended) return Unexpected(where + " has no END line");
    std::string_view type = line.substr(kBegin.size());
    if (type.ends_with(kDashes)) type.remove_suffix(kDashes.size());
    if (type != "CERTIFICATE") return Unexpected(where + " is " + QuoteText(type) + ", not a certificate");
    std::string_view block = pem.substr(block_start, next - block_start);
    if (!IsCertificate(block)) return Unexpected(where + " is a certificate that cannot be read");
    blocks.append(block);
    if (!blocks.ends_with('\n')) blocks.push_back('\n');
  }
  if (count == 0) return Unexpected(std::string(name) + " holds no PEM certificate");
  return blocks;
}

Expected<std::string> ReadCAFile(const std::string& path, std::chrono::nanoseconds pipe_wait) {
  TRY_ASSIGN(std::string pem, ReadWholeFile(path, ReadLimits{kMaxCAFileBytes, true, pipe_wait}));
  return CheckedCertificates(pem, "CA file " + VisibleText(path));
}

Expected<std::string> ReadSystemCertificates() {
  const char* variable = std::getenv(X509_get_default_cert_file_env());
  const std::string path = variable != nullptr && *variable != '\0' ? variable : X509_get_default_cert_file();
  Expected<std::string> pem = ReadWholeFile(path, ReadLimits{kMaxCAFileBytes, false});
  if (!pem) return Unexpected("cannot read the system's CA certificates: " + pem.error().message);
  return pem;
}

}  // namespace loom
