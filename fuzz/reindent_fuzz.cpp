// The re-indenter against the JSON reader: it accepts exactly the texts that
// the reader accepts as one whole value, and it changes only the white space
// between tokens, which a tokenizer of its own here checks.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "json/document.h"
#include "json/reindent.h"

using loom::fuzz::Check;

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsPunctuation(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':'; }

// The tokens of valid JSON text: strings with their quotes and escapes as
// written, single punctuation characters, and numbers and literals.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    if (text[i] == '"') {
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
    } else if (!IsPunctuation(text[i])) {
      while (end < text.size() && !IsSpace(text[end]) && !IsPunctuation(text[end]) && text[end] != '"') ++end;
    }
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = loom::fuzz::AsText(data, size);
  auto reindented = loom::Reindent(text);
  loom::JsonDocument document(text);
  Check(reindented.has_value() == document.WholeValue().has_value(),
        "the re-indenter accepts exactly what the JSON reader accepts");
  if (!reindented) return 0;
  Check(Tokens(*reindented) == Tokens(text), "re-indenting keeps every token as written");
  auto again = loom::Reindent(*reindented);
  Check(again.has_value() && *again == *reindented, "re-indented text re-indents to itself");
  return 0;
}
