#pragma once

#include <cstdint>

namespace loom {

/// The environment mode of a plan, asked about by `Credentials::CanPlanModeUse`.
using Mode = int32_t;

/// Plans in this mode may not use credentials of a production environment.
inline constexpr Mode kNonProductionMode = 1;

}  // namespace loom
