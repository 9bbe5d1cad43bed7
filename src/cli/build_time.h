#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace loom {

/// Reads a signed decimal 64-bit integer: 0 when `text` is not one, the
/// largest or smallest value when it is out of range.
int64_t ParseUnixSeconds(std::string_view text);

/// The instant `seconds` after the Unix epoch in the local time zone (TZ is
/// honoured), as "Wed Apr 13 14:24:56 UTC 2022". Instants beyond the C
/// library's calendar are shown in UTC.
std::string FormatBuildTime(int64_t seconds);

}  // namespace loom
