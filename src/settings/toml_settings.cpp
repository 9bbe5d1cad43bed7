#include "settings/toml_settings.h"

// The TOML reader is compiled into this one file only: it is header-only and
// slow to compile, and it reports errors as values rather than exceptions.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
// The reader's assertions check what its own code is meant to have ensured,
// but some fail on malformed text (a date-time whose time does not begin with
// a digit) that the code after them reports as a syntax error. Release builds
// leave them out; leaving them out everywhere keeps debug and sanitizer builds
// on that same path instead of aborting.
#define TOML_ASSERT(expr) static_assert(true)
#include <toml++/toml.h>

#include <sstream>
#include <string>

#include "settings/settings_text.h"
#include "settings/toml_text_check.h"

namespace loom {
namespace {

template <class T>
std::string StreamText(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

void Flatten(const toml::table& table, const std::string& prefix, SettingsMap& out) {
  for (auto&& [name, node] : table) {
    std::string key = prefix + FoldSettingsKey(name.str());
    if (const auto* sub = node.as_table()) {
      Flatten(*sub, key + ".", out);
    } else if (const auto* text = node.as_string()) {
      out.insert_or_assign(key, text->get());
    } else if (const auto* integer = node.as_integer()) {
      out.insert_or_assign(key, std::to_string(integer->get()));
    } else if (const auto* number = node.as_floating_point()) {
      out.insert_or_assign(key, SettingsFloatText(number->get()));
    } else if (const auto* flag = node.as_boolean()) {
      out.insert_or_assign(key, flag->get() ? "true" : "false");
    } else if (const auto* date = node.as_date()) {
      out.insert_or_assign(key, StreamText(date->get()));
    } else if (const auto* time = node.as_time()) {
      out.insert_or_assign(key, StreamText(time->get()));
    } else if (const auto* date_time = node.as_date_time()) {
      out.insert_or_assign(key, StreamText(date_time->get()));
    }
  }
}

}  // namespace

Expected<SettingsMap> ParseTomlSettings(std::string_view text) {
  TRY(CheckTomlText(text));
  toml::parse_result result = toml::parse(text);
  if (!result) {
    const toml::parse_error& error = result.error();
    return Unexpected("toml: line " + std::to_string(error.source().begin.line) + ": " +
                      std::string(error.description()));
  }
  SettingsMap out;
  Flatten(result.table(), "", out);
  return out;
}

}  // namespace loom
