#pragma once

// A command-line flag as the command table declares it. The value lands in a
// member of the options of the command being run.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/value_completion.h"

namespace loom {

/// A whole number that a flag writes, with the values it accepts.
struct IntTarget {
  int* value = nullptr;  ///< where it is stored
  int min = 0;           ///< the least value accepted
  int max = 0;           ///< the greatest value accepted
};

/// The variable a flag writes: a boolean, a text, a list of texts or a whole number.
using FlagTarget = std::variant<bool*, std::string*, std::vector<std::string>*, IntTarget>;

/// One flag: its names, variable, default and help text.
struct Flag {
  std::string name{};           ///< long name, given as --name
  char shorthand = 0;           ///< one-letter form, given as -x; 0 when there is none
  FlagTarget target{};          ///< where the parsed value is stored
  std::string default_value{};  ///< the variable's value when the flag is not given, as text
  std::string help{};           ///< help text
  ValueCompletion values{};     ///< what completion offers for the value (none for a boolean)
};

/// A flag storing into `target`; the value the target holds now is the
/// flag's default, so that the options' own initialisers are the one place
/// defaults are written. An integer left at 0 shows no default in help.
Flag BoundFlag(std::string name, char shorthand, FlagTarget target, std::string help);

/// `flag`, offering `values` for its value when completing.
Flag Completing(Flag flag, ValueCompletion values);

/// True for a boolean flag, which may be given without a value.
bool IsBoolFlag(const Flag& flag);

/// The value type shown in help: "string", "strings", "int", or empty for booleans.
std::string_view FlagTypeName(const Flag& flag);

/// The flag as error messages name it: "-R, --recursive", or "--name".
std::string FlagDisplayName(const Flag& flag);

}  // namespace loom
