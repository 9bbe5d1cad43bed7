#pragma once

// The CA certificates that a TLS endpoint's certificate must chain to, as PEM
// text for the gRPC library: those of a CA file the user names, or the
// system's. A CA file is read whole by OpenSSL before any connection, so that
// a damaged certificate in it is refused where it lies rather than left out
// of what is trusted without a word.

#include <chrono>
#include <string>
#include <string_view>

#include "util/expected.h"

namespace loom {

/// Checks that every PEM block of `pem` is a certificate that parses, and
/// returns the blocks alone, without the text around them. Fails naming
/// `name` ("CA file x.pem") when the text holds no PEM block, or with the
/// number and first line of the first block that is not a certificate or
/// cannot be read.
Expected<std::string> CheckedCertificates(std::string_view pem, std::string_view name);

/// The certificates of the CA file at `path`, read through the bounded file
/// reader and checked by CheckedCertificates; a pipe must deliver them within
/// `pipe_wait` (zero: without limit).
Expected<std::string> ReadCAFile(const std::string& path, std::chrono::nanoseconds pipe_wait);

/// The system's CA certificates: the file that OpenSSL trusts by default
/// (SSL_CERT_FILE when set), as it is.
Expected<std::string> ReadSystemCertificates();

}  // namespace loom
