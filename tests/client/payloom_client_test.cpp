#include "client/payloom_client.h"

#include <gtest/gtest.h>

#include "client/grpc_channel.h"

namespace loom {
namespace {

// gRPC stops the process on such a value; the call fails instead, before
// anything is sent (nothing listens at the endpoint).
TEST(PayLoomClient, MetadataThatCannotBeSentFailsTheCallNotTheProcess) {
  PayLoomClient client(OpenPlaintextChannel("127.0.0.1:1"));
  payloom::StringTransport request;
  request.set_value("Health Check");
  auto answer =
      client.Ping(CallContext{{{"loom-project-id", "proj"}, {"loom-access-token", "tok\r"}}}, request);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message,
            "call metadata loom-access-token holds a carriage return at position 4, which cannot be sent");
}

}  // namespace
}  // namespace loom
