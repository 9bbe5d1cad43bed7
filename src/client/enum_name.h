#pragma once

#include <google/protobuf/descriptor.h>

#include <string>

namespace loom {

/// The declared member name of `value` in `descriptor`, or the value's decimal
/// number when no member has it (a newer server may send members we lack).
std::string EnumName(const google::protobuf::EnumDescriptor* descriptor, int value);

}  // namespace loom
