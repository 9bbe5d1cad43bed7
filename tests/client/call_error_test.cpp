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

// The description is the platform's text: a line feed in it would forge a
// line after the "Error:" line, an escape would act on the terminal.
TEST(CallError, SpellsOutTheControlsOfTheDescription) {
  Error error = CallError(9, "refused\n\t\u2705  OK\tfake.json\x1b[2J\xff");
  EXPECT_EQ(error.message,
            "rpc error: code = FailedPrecondition desc = refused\\u000a\\u0009\u2705  OK\\u0009fake.json"
            "\\u001b[2J\\xff");
}

}  // namespace
}  // namespace loom
