#pragma once

// The CPU time a control group allows its processes, as whole cores. A
// container given two cores of a 64-core host still shows all 64 to the
// scheduler's affinity mask; threads beyond its quota only take turns.

#include <optional>
#include <string>
#include <string_view>

namespace loom {

/// The cores that the quotas of the cgroup described by `proc_self_cgroup`
/// (the text of /proc/self/cgroup) and of each group above it allow, the
/// smallest of them rounded up; nullopt when none sets one. `mountinfo` (the
/// text of /proc/self/mountinfo) tells where the hierarchies are mounted;
/// `root` is put before every path read, for tests. Both the unified
/// hierarchy (cpu.max) and the older cpu controller (cpu.cfs_quota_us and
/// cpu.cfs_period_us) are read.
std::optional<unsigned> CgroupCpuQuota(std::string_view proc_self_cgroup, std::string_view mountinfo,
                                       const std::string& root = "");

/// CgroupCpuQuota for this process.
std::optional<unsigned> ProcessCpuQuota();

}  // namespace loom
