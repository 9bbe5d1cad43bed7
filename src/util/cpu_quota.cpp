#include "util/cpu_quota.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

#include "util/split.h"

namespace loom {
namespace {

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<long long> ParseWhole(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whole cores for `quota` microseconds per `period`, rounded up; nullopt for
// no limit ("max" or a negative quota).
std::optional<unsigned> QuotaCores(std::optional<long long> quota, std::optional<long long> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  const long long cores = (*quota + *period - 1) / *period;
  return static_cast<unsigned>(std::max(1LL, std::min(cores, 1LL << 20)));
}

// One hierarchy where the cpu controller is found: where it is mounted, the
// group its mount shows as its root, and whether it is the unified one.
struct CpuMount {
  std::string mount_point;
  std::string mount_root;
  bool unified = false;
};

// The mounts of the cpu controller, from /proc/self/mountinfo: "ID PARENT
// MAJ:MIN ROOT MOUNT-POINT OPTIONS... - TYPE SOURCE SUPER-OPTIONS".
std::vector<CpuMount> CpuMounts(std::string_view mountinfo) {
  std::vector<CpuMount> mounts;
  for (std::string_view line : SplitText(mountinfo, '\n')) {
    const size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const std::vector<std::string_view> fields = SplitText(line.substr(0, dash), ' ');
    const std::vector<std::string_view> tail = SplitText(line.substr(dash + 3), ' ');
    if (fields.size() < 5 || tail.size() < 3) continue;
    if (tail[0] == "cgroup2") {
      mounts.push_back({std::string(fields[4]), std::string(fields[3]), true});
    } else if (tail[0] == "cgroup") {
      for (std::string_view option : SplitText(tail[2], ',')) {
        if (option == "cpu") mounts.push_back({std::string(fields[4]), std::string(fields[3]), false});
      }
    }
  }
  return mounts;
}

// The quota set on one group's folder, if any.
std::optional<unsigned> GroupQuota(const std::string& folder, bool unified) {
  if (unified) {
    std::optional<std::string> text = ReadSmallFile(folder + "/cpu.max");
    if (!text) return std::nullopt;
    const std::vector<std::string_view> parts = SplitText(*text, ' ');
    if (parts.size() != 2 || parts[0] == "max") return std::nullopt;
    return QuotaCores(ParseWhole(parts[0]), ParseWhole(parts[1]));
  }
  std::optional<std::string> quota = ReadSmallFile(folder + "/cpu.cfs_quota_us");
  std::optional<std::string> period = ReadSmallFile(folder + "/cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  return QuotaCores(ParseWhole(*quota), ParseWhole(*period));
}

}  // namespace

std::optional<unsigned> CgroupCpuQuota(std::string_view proc_self_cgroup, std::string_view mountinfo,
                                       const std::string& root) {
  std::optional<unsigned> least;
  for (const CpuMount& mount : CpuMounts(mountinfo)) {
    // The process's group in this hierarchy: "0::/path" for the unified one,
    // "N:cpu,cpuacct:/path" for the cpu controller of the older one.
    std::optional<std::string> group;
    for (std::string_view line : SplitText(proc_self_cgroup, '\n')) {
      const std::vector<std::string_view> parts = SplitText(line, ':');
      if (parts.size() != 3) continue;
      bool matches = false;
      if (mount.unified) {
        matches = parts[0] == "0" && parts[1].empty();
      } else {
        for (std::string_view controller : SplitText(parts[1], ',')) matches = matches || controller == "cpu";
      }
      if (matches) group = std::string(parts[2]);
    }
    if (!group) continue;
    // The mount shows the hierarchy from its root group down: a container
    // sees its own group as "/" there.
    std::string relative = *group;
    if (mount.mount_root != "/" && relative.rfind(mount.mount_root, 0) == 0) {
      relative = relative.substr(mount.mount_root.size());
    }
    // A limit on any group above applies too, up to the mount's top.
    std::string folder = root + mount.mount_point + (relative == "/" ? "" : relative);
    const std::string top = root + mount.mount_point;
    while (true) {
      if (std::optional<unsigned> cores = GroupQuota(folder, mount.unified)) {
        least = least ? std::min(*least, *cores) : *cores;
      }
      if (folder.size() <= top.size()) break;
      folder = folder.substr(0, folder.rfind('/'));
    }
  }
  return least;
}

std::optional<unsigned> ProcessCpuQuota() {
  std::optional<std::string> cgroup = ReadSmallFile("/proc/self/cgroup");
  std::optional<std::string> mountinfo = ReadSmallFile("/proc/self/mountinfo");
  if (!cgroup || !mountinfo) return std::nullopt;
  return CgroupCpuQuota(*cgroup, *mountinfo);
}

}  // namespace loom
