#include "settings/toml_settings.h"

// The TOML reader is compiled into this one file only: it is header-only and
// slow to compile, and it reports errors as values rather than exceptions.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
// The reader's assertions check what its own code is meant to have ensured,
// but some fail on malformed text (a table header broken by a line feed, a
// date-time whose time does not begin with a digit) that the code after them
// reports as a syntax error. Release builds leave them out; leaving them out
// everywhere keeps debug and sanitizer builds on that same path.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <optional>
#include <sstream>
#include <string>

#include "settings/settings_collector.h"
#include "settings/settings_limits.h"
#include "settings/settings_text.h"
#include "settings/toml_nesting.h"
#include "settings/toml_text_check.h"

namespace loom {
namespace {

template <class T>
std::string StreamText(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::optional<std::string> ValueText(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* integer = node.as_integer()) return std::to_string(integer->get());
  if (const auto* number = node.as_floating_point()) return SettingsFloatText(number->get());
  if (const auto* flag = node.as_boolean()) return flag->get() ? "true" : "false";
  if (const auto* date = node.as_date()) return StreamText(date->get());
  if (const auto* time = node.as_time()) return StreamText(time->get());
  if (const auto* date_time = node.as_date_time()) return StreamText(date_time->get());
  return std::nullopt;
}

Expected<void> Flatten(const toml::table& table, const std::string& prefix, size_t depth,
                       SettingsCollector& out) {
  for (auto&& [name, node] : table) {
    std::string key = prefix + FoldSettingsKey(name.str());
    size_t line = node.source().begin.line;
    if (const auto* sub = node.as_table()) {
      // The scan before parsing keeps tables within the bound; this holds the
      // walk to it whatever the reader built.
      if (depth >= kSettingsMaxDepth)
        return Unexpected(SettingsLineError("toml", line, SettingsDepthReason()));
      TRY(Flatten(*sub, key + ".", depth + 1, out));
    } else if (auto value = ValueText(node)) {
      auto put = out.Put(std::move(key), std::move(*value));
      if (!put) return Unexpected(SettingsLineError("toml", line, put.error().message));
    }
  }
  return Ok();
}

}  // namespace

Expected<SettingsMap> ParseTomlSettings(std::string_view text) {
  TRY(CheckTomlText(text));
  if (auto line = FindTomlNestingPast(text, kSettingsMaxDepth))
    return Unexpected(SettingsLineError("toml", *line, SettingsDepthReason()));
  toml::parse_result result = toml::parse(text);
  if (!result) {
    const toml::parse_error& error = result.error();
    return Unexpected("toml: line " + std::to_string(error.source().begin.line) + ": " +
                      std::string(error.description()));
  }
  SettingsCollector out;
  TRY(Flatten(result.table(), "", 1, out));
  return std::move(out).Take();
}

}  // namespace loom
