#include "cmd/invocation_details.h"

#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>

#include "util/file_io.h"
#include "util/visible_text.h"

namespace loom {
namespace {

// `path` with every link resolved; "" when it does not exist, which leaves
// nothing to read through it.
Expected<std::string> Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (resolved) return std::string(resolved.get());
  if (errno == ENOENT) return std::string();
  return Unexpected(OsErrorText("resolve", path, errno));
}

// A settings file found in the working directory came with the folder,
// whoever made it: it may name a token or CA file of its own folder, never
// one elsewhere (a credential of the user's, which the token setting would
// send to the host the same file names).
Expected<void> CheckNamedFile(const RunContext& context, std::string_view key, const std::string& path) {
  const std::string settings_file = context.settings.WorkingDirectoryFileOf(key);
  if (settings_file.empty()) return Ok();
  Expected<std::string> named = Resolved(path);
  if (!named) return Unexpected(named.error());
  if (named->empty()) return Ok();
  const std::string folder_path = settings_file.substr(0, settings_file.rfind('/') + 1);
  Expected<std::string> folder = Resolved(folder_path.empty() ? "." : folder_path);
  if (!folder) return Unexpected(folder.error());
  if (*folder == "/" || (!folder->empty() && named->starts_with(*folder + "/"))) return Ok();
  return Unexpected(std::string(key) + " " + VisibleText(path) + " of the settings file " +
                    VisibleText(settings_file) +
                    " is outside that file's folder: a settings file found in the working directory may "
                    "only name files in its own folder");
}

}  // namespace

Expected<Details> InvocationDetails(const RunContext& context) {
  return NewDetails([&context](const std::string& key) { return context.settings.Lookup(key); },
                    context.global,
                    [&context](std::string_view key, const std::string& path) {
                      return CheckNamedFile(context, key, path);
                    });
}

ServiceConnector InvocationConnector(const RunContext& context, const ConfigServiceOpener& open_service) {
  return [&context, open_service]() -> Expected<std::unique_ptr<ConfigService>> {
    TRY_ASSIGN(Details details, InvocationDetails(context));
    return open_service(details);
  };
}

}  // namespace loom
