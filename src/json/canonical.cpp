/*
 * Walks a parsed value with an explicit stack of open containers, appending every piece to one
 * string. After the root is opened, each turn of the loop in CanonicalJson either closes the top
 * frame or moves it on by one child, which Open writes at once if it is a scalar and pushes as a
 * new frame otherwise. Key order and duplicates are settled when an object is opened, so the loop
 * itself only follows the prepared list.
 */
#include "json/canonical.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "json/writer.h"

namespace loom {
namespace {

using Member = rapidjson::GenericMember<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>>;

std::string_view KeyOf(const Member* m) { return {m->name.GetString(), m->name.GetStringLength()}; }

template <class T>
void AppendNumber(std::string& out, T n) {
  // Wide enough for a 64-bit integer (20 characters) and for the shortest form of a double (24),
  // so `ec` is not looked at.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

// Integers are written as decimals whatever their notation, so 1, 1.0 and
// 1e0 agree; other numbers take their shortest exact notation.
void AppendDouble(std::string& out, double d) {
  if (std::isfinite(d) && d == std::trunc(d)) {
    // Casting a double outside the target's range is undefined, hence the bounds. Both are powers
    // of two that a double holds exactly; the upper one is excluded because 2^63 itself does not
    // fit. Here 1e3 becomes 1000 and -0.0 becomes 0.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      AppendNumber(out, static_cast<int64_t>(d));
      return;
    }
    if (d > 0 && d < 18446744073709551616.0) {
      AppendNumber(out, static_cast<uint64_t>(d));
      return;
    }
  }
  AppendNumber(out, d);
}

void AppendScalar(std::string& out, const JsonValue& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType:
      out += "null";
      break;
    case rapidjson::kFalseType:
      out += "false";
      break;
    case rapidjson::kTrueType:
      out += "true";
      break;
    case rapidjson::kStringType:
      AppendJsonString(out, std::string_view(v.GetString(), v.GetStringLength()));
      break;
    case rapidjson::kNumberType:
      if (v.IsInt64()) {
        AppendNumber(out, v.GetInt64());
      } else if (v.IsUint64()) {
        AppendNumber(out, v.GetUint64());
      } else {
        AppendDouble(out, v.GetDouble());
      }
      break;
    default:
      break;
  }
}

// The members of an object in key order, the last of duplicate keys only.
std::vector<const Member*> SortedMembers(const JsonValue& object) {
  std::vector<const Member*> members;
  members.reserve(object.MemberCount());
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) members.push_back(&*it);
  // The sort must be stable: equal keys stay in document order, so the last of a run is the one
  // that counts. {"b":2,"a":1,"a":3} sorts to a:1, a:3, b:2, and the loop below drops a:1.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member* a, const Member* b) { return KeyOf(a) < KeyOf(b); });
  std::vector<const Member*> unique;
  unique.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && KeyOf(members[i]) == KeyOf(members[i + 1])) continue;
    unique.push_back(members[i]);
  }
  return unique;
}

// An open object or array while the value is walked.
struct Frame {
  // Points into the caller's value, which must stay unchanged during the walk.
  const JsonValue* value;
  std::vector<const Member*> members;  // objects only
  size_t next = 0;
};

// Writes `v` if it is a scalar, or opens it and pushes its frame.
void Open(std::string& out, const JsonValue& v, std::vector<Frame>& stack) {
  if (v.IsObject()) {
    out += '{';
    stack.push_back(Frame{&v, SortedMembers(v)});
  } else if (v.IsArray()) {
    out += '[';
    stack.push_back(Frame{&v, {}});
  } else {
    AppendScalar(out, v);
  }
}

}  // namespace

std::string CanonicalJson(const JsonValue& value) {
  std::string out;
  std::vector<Frame> stack;
  Open(out, value, stack);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.value->IsObject()) {
      if (top.next == top.members.size()) {
        out += '}';
        stack.pop_back();
        continue;
      }
      const Member* member = top.members[top.next];
      // `next` moves on before Open, since a push may reallocate the stack and leave `top`
      // dangling.
      if (top.next++ > 0) out += ',';
      AppendJsonString(out, KeyOf(member));
      out += ':';
      Open(out, member->value, stack);  // may invalidate `top`
    } else {
      if (top.next == top.value->Size()) {
        out += ']';
        stack.pop_back();
        continue;
      }
      const JsonValue& element = (*top.value)[static_cast<rapidjson::SizeType>(top.next)];
      if (top.next++ > 0) out += ',';
      Open(out, element, stack);
    }
  }
  return out;
}

bool SameCanonicalJson(const JsonValue& a, const JsonValue& b) {
  // Both texts are built in full, even when the values differ early.
  return CanonicalJson(a) == CanonicalJson(b);
}

}  // namespace loom
