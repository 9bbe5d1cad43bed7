/*
 * Converts the text given for a flag into the type of its variable, and puts variables back to
 * their defaults. SetFlagValue picks the conversion by the type of the target and writes only
 * after the whole text has been accepted, so a refused value leaves the variable unchanged. Lists
 * are read as one CSV record, which lets an item contain commas or quotes. The reason for a
 * refusal is wrapped in a message that names the value and the flag.
 */
#include "cli/flag_value.h"

#include <array>
#include <charconv>

#include "util/quote.h"

namespace loom {
namespace {

// The column counts bytes from 1, and the line is fixed because the text is read as a single
// record.
Error CsvError(size_t column, std::string_view reason) {
  return Error("parse error on line 1, column " + std::to_string(column) + ": " + std::string(reason));
}

constexpr std::string_view kBareQuote = "bare \" in non-quoted-field";
constexpr std::string_view kQuoteError = "extraneous or missing \" in quoted-field";

}  // namespace

// The match is exact, so `yes`, `tRUE` and empty text are all refused.
Expected<bool> ParseBoolText(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kTrue = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::array<std::string_view, 6> kFalse = {"0", "f", "F", "FALSE", "false", "False"};
  for (std::string_view word : kTrue) {
    if (text == word) return true;
  }
  for (std::string_view word : kFalse) {
    if (text == word) return false;
  }
  return Unexpected("parsing " + QuoteText(text) + ": invalid syntax");
}

Expected<std::vector<std::string>> ParseCsvRecord(std::string_view text) {
  std::vector<std::string> items;
  // Empty text means no items, not one empty item.
  if (text.empty()) return items;
  size_t i = 0;
  while (true) {
    std::string item;
    // A quote opens a quoted item only as its first character: `a,"b,c"` gives the two items `a`
    // and `b,c`.
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (true) {
        // The text ended before the closing quote, so the error points one column past its end.
        if (i >= text.size()) return Unexpected(CsvError(text.size() + 1, kQuoteError));
        if (text[i] != '"') {
          item += text[i++];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          item += '"';
          i += 2;
        } else {
          ++i;
          break;
        }
      }
      // Only a comma or the end may follow a closing quote; `"a"b` fails at column 4.
      if (i < text.size() && text[i] != ',') return Unexpected(CsvError(i + 1, kQuoteError));
    } else {
      while (i < text.size() && text[i] != ',') {
        if (text[i] == '"') return Unexpected(CsvError(i + 1, kBareQuote));
        item += text[i++];
      }
    }
    items.push_back(std::move(item));
    if (i >= text.size()) break;
    ++i;  // the comma; a trailing one leaves an empty last item
    if (i == text.size()) {
      items.emplace_back();
      break;
    }
  }
  return items;
}

void ResetFlag(const Flag& flag) {
  if (auto* b = std::get_if<bool*>(&flag.target)) {
    **b = flag.default_value == "true";
  } else if (auto* s = std::get_if<std::string*>(&flag.target)) {
    **s = flag.default_value;
  } else if (auto* list = std::get_if<std::vector<std::string>*>(&flag.target)) {
    (*list)->clear();
  } else if (auto* number = std::get_if<IntTarget>(&flag.target)) {
    // std::from_chars leaves its output alone when it finds no number, so an empty default gives
    // 0.
    int value = 0;
    std::from_chars(flag.default_value.data(), flag.default_value.data() + flag.default_value.size(), value);
    *number->value = value;
  }
}

Expected<void> SetFlagValue(const Flag& flag, std::string_view value) {
  const auto invalid = [&](const Error& reason) {
    return Unexpected("invalid argument " + QuoteText(value) + " for " + QuoteText(FlagDisplayName(flag)) +
                      " flag: " + reason.message);
  };
  if (auto* b = std::get_if<bool*>(&flag.target)) {
    auto parsed = ParseBoolText(value);
    if (!parsed) return invalid(parsed.error());
    **b = *parsed;
  } else if (auto* s = std::get_if<std::string*>(&flag.target)) {
    **s = std::string(value);
  } else if (auto* list = std::get_if<std::vector<std::string>*>(&flag.target)) {
    auto items = ParseCsvRecord(value);
    if (!items) return invalid(items.error());
    // Items are added to those already there, so `a,b` followed by a second use with `c` leaves
    // three items.
    for (auto& item : *items) (*list)->push_back(std::move(item));
  } else if (auto* number = std::get_if<IntTarget>(&flag.target)) {
    int parsed = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // Parsing stops at the first character that is not part of the number, so the end must be
    // checked too: with a range of 1 to 10, `5` passes, while `5x`, `+5`, empty text, `11` and a
    // number too large for an int are refused.
    if (error != std::errc() || end != value.data() + value.size() || parsed < number->min ||
        parsed > number->max) {
      return invalid(Error("must be a whole number from " + std::to_string(number->min) + " to " +
                           std::to_string(number->max)));
    }
    *number->value = parsed;
  }
  return Ok();
}

}  // namespace loom
