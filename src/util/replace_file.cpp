#include "util/replace_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "util/file_io.h"
#include "util/staged_file.h"

namespace loom {

Expected<mode_t> PermissionBits(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Unexpected(OsErrorText("stat", path, errno));
  return static_cast<mode_t>(st.st_mode & 0777);
}

Expected<void> ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode,
                           ReplaceTarget target) {
  return ReplaceFileFrom(
      path, [bytes](const FileSink& sink) { return sink(bytes); }, mode, target);
}

Expected<void> ReplaceFileFrom(const std::string& path,
                               const std::function<Expected<void>(const FileSink&)>& produce, mode_t mode,
                               ReplaceTarget target) {
  std::string destination = path;
  // A file rewritten in place keeps its owner and group where the process may
  // give them; otherwise the new file belongs to the process, as any new file does.
  FileOwner owner{};
  bool keep_owner = false;
  if (target == ReplaceTarget::kFollowLink) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) destination = resolved;
    struct stat existing {};
    if (::stat(destination.c_str(), &existing) == 0) {
      owner = {existing.st_uid, existing.st_gid};
      keep_owner = true;
    }
  }
  TRY_ASSIGN(StagedFile staged, StagedFile::Beside(destination, path));
  TRY(produce([&staged](std::string_view bytes) { return staged.Write(bytes); }));
  TRY(staged.Finish({}, mode, keep_owner ? &owner : nullptr));
  return staged.ReplaceInto(destination);
}

Expected<std::string> WriteNewFile(const CandidateName& candidate, std::string_view bytes, mode_t mode) {
  const std::string first = candidate(0);
  TRY_ASSIGN(StagedFile staged, StagedFile::Beside(first, first));
  TRY(staged.Finish(bytes, mode));
  // The file is complete before it takes a name, so no name ever shows a
  // partial file.
  for (int attempt = 0; attempt < kMaxNewFileCandidates; ++attempt) {
    std::string name = attempt == 0 ? first : candidate(attempt);
    TRY_ASSIGN(bool published, staged.PublishAs(name));
    if (published) return name;
  }
  return Unexpected(OsErrorText("create", first, EEXIST));
}

}  // namespace loom
