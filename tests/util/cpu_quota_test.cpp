/*
 * Tests how a CPU quota is worked out from a process's control group, the mount table and the
 * quota files. Group and mount table are passed in as text, and the files are written below a
 * temporary directory given as the root, so the machine's own limits play no part. The result is a
 * number of whole cores, or nothing when no limit is found.
 */
#include "util/cpu_quota.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace loom {
namespace {

// In a mount line the fourth field is the group at the mount's root, the fifth is where it is
// mounted, and the type follows the dash.
constexpr const char* kUnifiedMounts =
    "31 22 0:28 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// Here each controller has its own hierarchy, so the one with cpu among its options must be picked
// and cpuset passed over.
constexpr const char* kOlderMounts =
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "34 31 0:31 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n";
// A container's view: its own group is the root of the mount.
constexpr const char* kContainerMounts =
    "1200 1100 0:28 /docker/abc /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";

struct QuotaCase {
  const char* name;
  const char* cgroup;
  const char* mountinfo;
  // Absolute paths, as on a real system, with the content of each file.
  std::map<std::string, std::string> files;
  std::optional<unsigned> cores;
};

TEST(CgroupCpuQuota, ReadsTheLeastQuotaOfTheGroupAndThoseAbove) {
  // Cores are quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2. With a
  // group inside another the least wins, so 1 for the outer beats 4 for the inner. In the
  // container case the group equals the mount's root, so its file lies directly at the mount
  // point.
  const QuotaCase cases[] = {
      {"unified, two cores",
       "0::/user.slice/job\n",
       kUnifiedMounts,
       {{"/sys/fs/cgroup/user.slice/job/cpu.max", "200000 100000\n"}},
       2},
      {"unified, a part of a core rounds up",
       "0::/job\n",
       kUnifiedMounts,
       {{"/sys/fs/cgroup/job/cpu.max", "150000 100000\n"}},
       2},
      {"unified, no limit",
       "0::/job\n",
       kUnifiedMounts,
       {{"/sys/fs/cgroup/job/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"unified, the parent's limit is less",
       "0::/outer/inner\n",
       kUnifiedMounts,
       {{"/sys/fs/cgroup/outer/cpu.max", "100000 100000\n"},
        {"/sys/fs/cgroup/outer/inner/cpu.max", "400000 100000\n"}},
       1},
      {"older cpu controller",
       "5:cpu,cpuacct:/build\n3:cpuset:/\n",
       kOlderMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/build/cpu.cfs_period_us", "100000\n"}},
       3},
      {"older cpu controller, no limit",
       "5:cpu,cpuacct:/\n",
       kOlderMounts,
       {{"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"a container sees its group at the mount's top",
       "0::/docker/abc\n",
       kContainerMounts,
       {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}},
       1},
      {"no cpu hierarchy mounted", "0::/job\n", "", {}, std::nullopt},
      {"a quota file that does not parse",
       "0::/job\n",
       kUnifiedMounts,
       {{"/sys/fs/cgroup/job/cpu.max", "lots\n"}},
       std::nullopt},
  };
  for (const QuotaCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir root;
    // The leading slash is cut off because joining an absolute path to a directory would discard
    // the directory.
    for (const auto& [path, text] : c.files) root.Write(path.substr(1), text);
    EXPECT_EQ(CgroupCpuQuota(c.cgroup, c.mountinfo, root.path().string()), c.cores);
  }
}

}  // namespace
}  // namespace loom
