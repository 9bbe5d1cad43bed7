#pragma once

// Generic checks of a record's field table, shared by the tests of every
// record: the table consistent (keys and names unique, rules known, rule
// parameters sound, named fields existing), and write-then-read giving back
// the same values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/document.h"
#include "record/record_reader.h"
#include "record/record_writer.h"
#include "record/table_check.h"

namespace loom::test {

/// Gives every field of a value a non-empty sample, recursively.
template <class T>
void FillSample(T& value, int depth = 0) {
  if constexpr (RecordType<T>) {
    ForEachField(T::Fields(), [&](const auto& field) { FillSample(value.*(field.member), depth + 1); });
  } else if constexpr (IsOptional<T>::value) {
    value.emplace();
    using Inner = typename T::value_type;
    if constexpr (IsVector<Inner>::value) {
      value->resize(2);
      for (auto& e : *value) FillSample(e, depth + 1);
    } else if constexpr (IsIntMap<Inner>::value) {
      FillSample((*value)[10], depth + 1);
      FillSample((*value)[-2], depth + 1);
    } else if constexpr (std::is_same_v<Inner, std::map<std::string, std::string>>) {
      (*value)["b"] = "<&>";
      (*value)["a"] = "\u2028";
    } else {
      FillSample(*value, depth + 1);
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = "sample \"" + std::to_string(depth) + "\" <&>";
  } else if constexpr (std::is_same_v<T, bool>) {
    value = true;
  } else if constexpr (std::is_integral_v<T>) {
    value = static_cast<T>(-7 - depth);
  } else if constexpr (std::is_same_v<T, Duration>) {
    value.ns = 3600000000000;
  } else if constexpr (std::is_same_v<T, Bytes>) {
    value.data = std::string("\x00\xff{\"k\":1}", 9);
  }
}

/// Checks `R`'s table (FieldTableProblems) and that a filled record survives
/// a write and a read in both strict and lenient mode, compact and pretty.
template <class R>
void CheckRecordTable() {
  SCOPED_TRACE(std::string(R::kRecordName));
  EXPECT_EQ(FieldTableProblems<R>(), std::vector<std::string>{});
  R original;
  FillSample(original);
  for (const char* indent : {"", "  "}) {
    std::string text = RecordToJson(original, indent);
    for (bool strict : {true, false}) {
      JsonDocument doc(text);
      auto value = doc.WholeValue();
      ASSERT_TRUE(value) << value.error().message;
      R copy;
      ReadContext ctx{strict, {R::kRecordName}};
      auto read = ReadValue(**value, copy, ctx);
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(RecordToJson(copy), RecordToJson(original));
    }
  }
}

}  // namespace loom::test
