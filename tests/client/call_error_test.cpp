#include "client/call_error.h"

#include <gtest/gtest.h>

namespace loom {
namespace {

TEST(CallError, NamesEveryStatusCodeInUpperCamelCase) {
  const char* const expected[] = {
      "OK",       "Canceled",       "Unknown",          "InvalidArgument",   "DeadlineExceeded",
      "NotFound", "AlreadyExists",  "PermissionDenied", "ResourceExhausted", "FailedPrecondition",
      "Aborted",  "OutOfRange",     "Unimplemented",    "Internal",          "Unavailable",
      "DataLoss", "Unauthenticated"};
  for (int code = 0; code <= 16; ++code) EXPECT_EQ(StatusCodeName(code), expected[code]) << code;
  EXPECT_EQ(StatusCodeName(17), "Code(17)");
  EXPECT_EQ(StatusCodeName(-3), "Code(-3)");
}

TEST(CallError, FormatsTheMessageAndKeepsTheCode) {
  Error error = CallError(14, "failed to connect to all addresses");
  EXPECT_EQ(error.message, "rpc error: code = Unavailable desc = failed to connect to all addresses");
  EXPECT_EQ(error.code, 14);

  Error empty = CallError(5, "");
  EXPECT_EQ(empty.message, "rpc error: code = NotFound desc = ");
  EXPECT_EQ(empty.code, 5);
}

}  // namespace
}  // namespace loom
