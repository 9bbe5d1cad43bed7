/*
 * Splits an argument list into flag values, stored through SetFlagValue, and positional words,
 * which are returned. ParseFlags owns the cursor `next` and hands it by reference to the long and
 * short readers, which move it on when a flag takes the following argument. The first error ends
 * the parse, and flags read before it keep their new values. FlagTakesNextArg looks at one
 * argument without storing anything, for callers that must choose a command before parsing.
 */
#include "cli/flag_parser.h"

#include "cli/flag_value.h"
#include "util/quote.h"

namespace loom {
namespace {

// Reads one "--name[=value]" argument; `next` is advanced past a value taken
// from the following argument.
Expected<void> ParseLongFlag(const FlagSet& flags, std::string_view arg, std::span<const std::string> args,
                             size_t& next) {
  const std::string_view body = arg.substr(2);
  // This refuses `---x` and `--=x`. A plain `--` does not come this far, as ParseFlags handles it
  // first.
  if (body.empty() || body[0] == '-' || body[0] == '=') {
    return Unexpected("bad flag syntax: " + std::string(arg));
  }
  const size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const Flag* flag = FindLongFlag(flags, name);
  if (flag == nullptr) return Unexpected("unknown flag: --" + std::string(name));
  // Only the first "=" separates: `--set=a=b` gives the value `a=b`, and `--set=` gives an empty
  // one.
  if (equals != std::string_view::npos) return SetFlagValue(*flag, body.substr(equals + 1));
  // A boolean does not take the next word, so in `--all false` the word `false` is positional.
  if (IsBoolFlag(*flag)) return SetFlagValue(*flag, "true");
  if (next >= args.size()) return Unexpected("flag needs an argument: --" + std::string(name));
  // The next argument is taken whatever it looks like, even when it begins with "-".
  return SetFlagValue(*flag, args[next++]);
}

// Reads one "-abc" group of one-letter flags.
Expected<void> ParseShortFlags(const FlagSet& flags, std::string_view arg, std::span<const std::string> args,
                               size_t& next) {
  const std::string_view group = arg.substr(1);
  for (size_t i = 0; i < group.size(); ++i) {
    const char c = group[i];
    const Flag* flag = FindShortFlag(flags, c);
    if (flag == nullptr) {
      return Unexpected("unknown shorthand flag: " + QuoteChar(c) + " in -" + std::string(group));
    }
    const std::string_view rest = group.substr(i + 1);
    // At least one character must follow the "=", so `-d=x` stores `x` for a flag of any type. A
    // bare "=" is left to the cases below.
    if (rest.size() > 1 && rest[0] == '=') return SetFlagValue(*flag, rest.substr(1));
    if (IsBoolFlag(*flag)) {
      // The empty value is not a boolean word, so `-R=` ends in an error instead of switching the
      // flag on.
      if (rest == "=") return SetFlagValue(*flag, "");
      TRY(SetFlagValue(*flag, "true"));
      continue;
    }
    // The rest of the group is the value: `-dout` stores `out`. A leading "=" can only be a bare
    // one here, and it stores an empty value.
    if (!rest.empty()) return SetFlagValue(*flag, rest[0] == '=' ? rest.substr(1) : rest);
    if (next >= args.size()) {
      return Unexpected("flag needs an argument: " + QuoteChar(c) + " in -" + std::string(group));
    }
    return SetFlagValue(*flag, args[next++]);
  }
  return Ok();
}

}  // namespace

const Flag* FindLongFlag(const FlagSet& flags, std::string_view name) {
  for (const Flag* flag : flags) {
    if (flag->name == name) return flag;
  }
  return nullptr;
}

const Flag* FindShortFlag(const FlagSet& flags, char shorthand) {
  for (const Flag* flag : flags) {
    // Zero marks a flag without a short form, so a zero character must not match it.
    if (flag->shorthand != 0 && flag->shorthand == shorthand) return flag;
  }
  return nullptr;
}

bool FlagTakesNextArg(const FlagSet& flags, std::string_view arg) {
  if (arg.size() < 2 || arg[0] != '-' || arg.find('=') != std::string_view::npos) return false;
  const Flag* flag = nullptr;
  if (arg[1] == '-') {
    flag = FindLongFlag(flags, arg.substr(2));
  } else if (arg.size() == 2) {
    flag = FindShortFlag(flags, arg[1]);
  }
  return flag != nullptr && !IsBoolFlag(*flag);
}

Expected<std::vector<std::string>> ParseFlags(const FlagSet& flags, std::span<const std::string> args) {
  // Resetting comes first because list flags append: without it, values from an earlier parse
  // would remain.
  for (const Flag* flag : flags) ResetFlag(*flag);
  std::vector<std::string> positional;
  size_t next = 0;
  while (next < args.size()) {
    const std::string& arg = args[next++];
    // An empty argument and a lone "-" are positional words.
    if (arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
    } else if (arg == "--") {
      positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
      break;
    } else if (arg[1] == '-') {
      TRY(ParseLongFlag(flags, arg, args, next));
    } else {
      TRY(ParseShortFlags(flags, arg, args, next));
    }
  }
  return positional;
}

}  // namespace loom
