#pragma once

// The pieces every codec reads with: type-error messages, integer ranges,
// key folding and whole-number map keys.

#include <cstdint>
#include <string_view>

#include "json/document.h"
#include "record/read_context.h"
#include "util/expected.h"

namespace loom::record_reader {

/// The JSON type of `v` as a message names it.
const char* JsonTypeName(const JsonValue& v);
/// "json: cannot unmarshal <json type> into field <where> of type <type>";
/// a number is quoted after its type ("number 5") unless the field is secure.
Unexpected TypeError(const JsonValue& v, const ReadContext& ctx, std::string_view type);
/// ASCII case-insensitive equality of keys.
bool KeysEqualFold(std::string_view a, std::string_view b);
/// Parses a map key as a signed 64-bit decimal (sign and leading zeros allowed).
bool ParseIntKey(std::string_view key, int64_t& out);
/// Reads an integer value that must fit [min, max].
Expected<int64_t> ReadInteger(const JsonValue& v, const ReadContext& ctx, std::string_view type, int64_t min,
                              int64_t max);

}  // namespace loom::record_reader
