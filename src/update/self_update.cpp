#include "update/self_update.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "update/https_client.h"
#include "update/replace_executable.h"
#include "update/semver.h"
#include "util/build_info.h"
#include "util/sha256.h"
#include "util/visible_text.h"

namespace loom {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr size_t kDigestLength = 64;

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

void PrintLine(std::ostream& out, std::string_view line) {
  out << line << '\n';
  // Progress must show before a long download starts.
  out.flush();
}

Expected<HttpsResponse> Fetch(const std::string& url, const HttpsOptions& options) {
  Expected<HttpsResponse> response = HttpsGet(url, options);
  if (!response) return Unexpected("Get \"" + url + "\": " + response.error().message);
  return response;
}

// The line is the user's account of what went wrong; the error only marks the
// run as failed, so that the reason is not printed twice.
Unexpected Refuse(std::ostream& out, std::string_view reason) {
  PrintLine(out, "Failed to update loom " + std::string(reason));
  return Unexpected("update failed");
}

// A checksum file holds the hexadecimal digest, optionally followed by white
// space and a file name on the same line. Returns the digest in lower case,
// or nothing when the text is not of that form.
std::string ParseChecksum(std::string_view text) {
  text = Trim(text);
  std::string_view digest = text.substr(0, text.find_first_of(kWhiteSpace));
  std::string_view name = text.substr(digest.size());
  if (digest.size() != kDigestLength || name.find('\n') != std::string_view::npos) return {};
  std::string lower;
  for (char c : digest) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return lower;
}

Expected<std::filesystem::path> RunningExecutable() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Unexpected("cannot find the running executable: " + ec.message());
  return path;
}

// The package manager replaces what it installed: a copy replaced behind its
// back would leave its database naming the old version and reporting the file
// as changed, and the next package upgrade would overwrite it again.
Expected<void> RefuseAPackagedExecutable(const UpdateOptions& options) {
  std::string executable = options.executable_path;
  if (executable.empty()) {
    // Not knowing which file runs is reported where the file is needed.
    Expected<std::filesystem::path> running = RunningExecutable();
    if (!running) return Ok();
    executable = running->string();
  }
  std::optional<std::string> package = OwningPackage(executable, options.package_query);
  if (!package) return Ok();
  const std::string name = VisibleText(*package);
  return Unexpected("loom is installed by the Debian package " + name +
                    ": update it with apt instead (apt update && apt install --only-upgrade " + name + ")");
}

}  // namespace

UpdateOptions DefaultUpdateOptions(std::string_view version_string, std::string_view requested_version) {
  UpdateOptions options;
  options.version_string = std::string(version_string);
  options.requested_version = std::string(requested_version);
  options.base_url = std::string(UpdateBaseUrl());
  options.https.ca_bundle = std::string(UpdateCaBundle());
  return options;
}

Expected<void> SelfUpdate(const UpdateOptions& options, std::ostream& out) {
  TRY(RefuseAPackagedExecutable(options));
  const HttpsOptions& https = options.https;

  std::string remote_text = options.requested_version;
  if (remote_text.empty()) {
    // An error page is taken as the version text and fails to parse below.
    TRY_ASSIGN(HttpsResponse published, Fetch(options.base_url + "/tools/loom/dist/version.txt", https));
    remote_text = std::move(published.body);
  }
  remote_text = std::string(Trim(remote_text));

  std::string_view build = options.version_string;
  if (build.empty() || build.front() == '-') return Unexpected("unable to determine local version");
  std::string_view local_text = build.substr(0, build.find('-'));
  if (remote_text.empty()) return Unexpected("unable to determine remote version");

  Expected<SemanticVersion> remote = ParseVersion(remote_text);
  if (!remote) return Unexpected("failed to parse remote version number: " + remote.error().message);
  Expected<SemanticVersion> local = ParseVersion(local_text);
  if (!local) return Unexpected("failed to parse local version number: " + local.error().message);

  if (CompareVersions(*remote, *local) <= 0) {
    PrintLine(out, "Loom is already up-to-date (" + VersionText(*local) + ")");
    return Ok();
  }
  PrintLine(out, "Updating from " + VersionText(*local) + " to " + VersionText(*remote));
  PrintLine(out, "Downloading latest loom for platform '" + options.os_name + "'");

  // The path carries the version as published, which the grammar keeps free of
  // characters that would change the URL's meaning.
  std::string release_url =
      options.base_url + "/tools/loom/" + remote_text + "/" + options.os_name + "/" + options.executable_name;
  TRY_ASSIGN(HttpsResponse release, Fetch(release_url, https));
  if (release.status != 200) {
    PrintLine(out, "Update is currently unavailable, please try again later.");
    return Ok();
  }

  // Nothing is written until the download matches its published checksum.
  std::string checksum_url = release_url + ".sha256";
  TRY_ASSIGN(HttpsResponse checksum, Fetch(checksum_url, https));
  if (checksum.status != 200) {
    return Refuse(
        out, "checksum not available: status " + std::to_string(checksum.status) + " for " + checksum_url);
  }
  std::string expected = ParseChecksum(checksum.body);
  if (expected.empty()) return Refuse(out, "checksum file is malformed: " + checksum_url);
  std::string actual = Sha256Hex(release.body);
  if (actual != expected) return Refuse(out, "checksum mismatch: expected " + expected + ", got " + actual);

  std::filesystem::path executable = options.executable_path;
  if (executable.empty()) {
    Expected<std::filesystem::path> running = RunningExecutable();
    if (!running) return Refuse(out, running.error().message);
    executable = *running;
  }
  if (Expected<void> replaced = ReplaceExecutable(executable, release.body); !replaced) {
    return Refuse(out, replaced.error().message);
  }
  PrintLine(out, "Loom update complete.");
  return Ok();
}

Expected<void> RunSelfUpdate(std::string_view version_string, std::string_view requested_version,
                             std::ostream& out) {
  return SelfUpdate(DefaultUpdateOptions(version_string, requested_version), out);
}

}  // namespace loom
