/*
 * Names enum values by looking them up in protobuf's run-time descriptors.
 */
#include "client/enum_name.h"

namespace loom {

std::string EnumName(const google::protobuf::EnumDescriptor* descriptor, int value) {
  // A null descriptor is allowed: 7 then gives "7".
  const google::protobuf::EnumValueDescriptor* member =
      descriptor == nullptr ? nullptr : descriptor->FindValueByNumber(value);
  if (member == nullptr) {
    return std::to_string(value);
  }
  return member->name();
}

}  // namespace loom
