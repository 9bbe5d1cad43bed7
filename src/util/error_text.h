#pragma once

// Messages from the system and from libraries read like sentences ("No such
// file or directory", "Invalid value."); loom's errors continue a line such as
// "open /x/a.json: ..." and so take them in the form of a clause.

#include <string>
#include <string_view>

namespace loom {

/// `message` as a clause: its first letter in lower case and without a closing
/// full stop ("Invalid value." becomes "invalid value").
std::string MessageAsClause(std::string_view message);

}  // namespace loom
