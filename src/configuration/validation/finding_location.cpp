#include "configuration/validation/finding_location.h"

#include <string>

#include "configuration/object/definition.h"

namespace loom {
namespace {

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The member of object `v` read for field `name`: the last key that spells it
// in any case, as the reader lets the last duplicate win.
const JsonValue* FieldMember(const JsonValue& v, std::string_view name) {
  if (!v.IsObject()) return nullptr;
  const JsonValue* found = nullptr;
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    if (EqualFold(std::string_view(it->name.GetString(), it->name.GetStringLength()), name))
      found = &it->value;
  }
  return found;
}

// Element `index` of a list, or the entry of a map under that exact key.
const JsonValue* Element(const JsonValue& v, std::string_view index) {
  if (v.IsArray()) {
    size_t i = 0;
    for (char c : index) {
      if (c < '0' || c > '9') return nullptr;
      i = i * 10 + static_cast<size_t>(c - '0');
      if (i >= v.Size()) return nullptr;
    }
    return index.empty() ? nullptr : &v[static_cast<rapidjson::SizeType>(i)];
  }
  if (!v.IsObject()) return nullptr;
  const JsonValue* found = nullptr;
  for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
    if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == index) found = &it->value;
  }
  return found;
}

// The credentials of a connector are validated as a record of their own,
// decoded from the body's configuration text; their findings point there.
const JsonValue* CredentialsText(const JsonValue& root) {
  const JsonValue* spec = FieldMember(root, "Spec");
  if (spec == nullptr) return &root;
  const JsonValue* configuration = FieldMember(*spec, "Configuration");
  return configuration != nullptr ? configuration : spec;
}

}  // namespace

const JsonValue* LocateFinding(const JsonValue& root, std::string_view location) {
  const std::string_view record = location.substr(0, location.find_first_of(".["));
  if (record != Definition::kRecordName) {
    if (location == "spec error") return FieldMember(root, "Spec");
    if (location == "connector error" || record.size() < location.size()) return CredentialsText(root);
    return nullptr;
  }
  const JsonValue* at = &root;
  std::string_view rest = location.substr(record.size());
  while (!rest.empty()) {
    const JsonValue* next = nullptr;
    if (rest[0] == '.') {
      size_t end = rest.find_first_of(".[", 1);
      next = FieldMember(*at, rest.substr(1, end == std::string_view::npos ? rest.size() - 1 : end - 1));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    } else {
      // A map key may hold "]" itself: the index ends at the "]" that ends
      // the location or is followed by the next step.
      size_t end = 1;
      while ((end = rest.find(']', end)) != std::string_view::npos && end + 1 < rest.size() &&
             rest[end + 1] != '.' && rest[end + 1] != '[') {
        ++end;
      }
      if (end == std::string_view::npos) break;
      next = Element(*at, rest.substr(1, end - 1));
      rest = rest.substr(end + 1);
    }
    // A field that is missing, or a step the text does not have, leaves the
    // finding at the nearest enclosing value.
    if (next == nullptr) break;
    at = next;
  }
  return at;
}

std::optional<size_t> FindingOffset(const JsonDocument& document, std::string_view location) {
  auto root = document.WholeValue();
  if (!root) return std::nullopt;
  const JsonValue* value = LocateFinding(**root, location);
  if (value == nullptr) return std::nullopt;
  return document.OffsetOf(*value, true);
}

}  // namespace loom
