#pragma once

// Messages from the system and from libraries read like sentences ("No such
// file or directory", "Invalid value."); loom's errors continue a line such as
// "open /x/a.json: ..." and so take them in the form of a clause.

#include <exception>
#include <string>
#include <string_view>

namespace loom {

/// `message` as a clause: its first letter in lower case and without a closing
/// full stop ("Invalid value." becomes "invalid value").
std::string MessageAsClause(std::string_view message);

/// The system's text for the error number `errno_value` as a clause ("no such
/// file or directory"); safe to call from several threads at once.
std::string SystemErrorText(int errno_value);

/// What the user is told of an exception that nothing expected: "out of
/// memory" for a failed allocation, "unexpected failure" for anything else.
/// The exception's own text is never shown, since it may carry anything.
std::string UnexpectedFailureText(const std::exception_ptr& failure);

}  // namespace loom
