#include "client/call_error.h"

#include <array>

#include "util/visible_text.h"

namespace loom {
namespace {

// Indexed by the status code's number, 0 to 16.
constexpr std::array<std::string_view, 17> kCodeNames = {
    "OK",       "Canceled",       "Unknown",          "InvalidArgument",   "DeadlineExceeded",
    "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
    "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
    "DataLoss", "Unauthenticated"};

}  // namespace

std::string StatusCodeName(int code) {
  if (code >= 0 && code < static_cast<int>(kCodeNames.size())) return std::string(kCodeNames[code]);
  return "Code(" + std::to_string(code) + ")";
}

Error CallError(int code, std::string_view description) {
  std::string message = "rpc error: code = " + StatusCodeName(code) + " desc = ";
  // The description is the platform's text (or the transport's): its
  // controls are spelled out, line feeds included, so that it stays on the
  // one "Error:" line.
  message.append(VisibleText(description));
  return Error(std::move(message), code);
}

}  // namespace loom
