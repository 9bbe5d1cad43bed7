#include "client/payloom_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/grpc_channel.h"
#include "emulator_server.h"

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

// One client serving several threads at once, as the commands' workers share
// it: an in-process emulator, answering at once or holding every call.
class ParallelCallsTest : public ::testing::Test {
 protected:
  void Start(std::optional<int> stall_after) {
    emulator::EmulatorOptions options;
    options.port = 0;
    options.project_id = "proj";
    options.access_token = "tok";
    options.stall_after = stall_after;
    auto started = emulator::EmulatorServer::Start(options);
    ASSERT_TRUE(started) << started.error().message;
    server_ = std::move(*started);
    client_ =
        std::make_unique<PayLoomClient>(OpenPlaintextChannel("127.0.0.1:" + std::to_string(server_->port())));
  }

  Expected<payloom::StringTransport> Ping(const std::string& value) const {
    payloom::StringTransport request;
    request.set_value(value);
    // A call that nothing cancels ends DeadlineExceeded rather than holding the test.
    return client_->Ping(
        CallContext{{{"loom-project-id", "proj"}, {"loom-access-token", "tok"}}, std::chrono::seconds(20)},
        request);
  }

  // Each of `threads` threads sends `calls` pings and keeps its answers.
  std::vector<std::vector<Expected<payloom::StringTransport>>> PingFromThreads(int threads, int calls) {
    std::vector<std::vector<Expected<payloom::StringTransport>>> answers(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([this, t, calls, &answers] {
        for (int c = 0; c < calls; ++c) answers[t].push_back(Ping("thread " + std::to_string(t)));
      });
    }
    for (std::thread& worker : workers) worker.join();
    return answers;
  }

  std::unique_ptr<emulator::EmulatorServer> server_;
  std::unique_ptr<PayLoomClient> client_;
};

TEST_F(ParallelCallsTest, EachThreadGetsItsOwnAnswers) {
  Start(std::nullopt);
  const auto answers = PingFromThreads(4, 8);
  for (int t = 0; t < 4; ++t) {
    ASSERT_EQ(answers[t].size(), 8u);
    for (const auto& answer : answers[t]) {
      ASSERT_TRUE(answer) << answer.error().message;
      EXPECT_EQ(answer->value(), "thread " + std::to_string(t));
    }
  }
}

// Calls held by the server end Cancelled when another thread cancels them,
// whether they were already sent or not yet started; a call made afterwards
// fails at once.
TEST_F(ParallelCallsTest, CancelCallsEndsCallsInFlightFromAnotherThread) {
  Start(0);
  std::vector<std::vector<Expected<payloom::StringTransport>>> answers;
  std::thread callers([&] { answers = PingFromThreads(4, 2); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client_->CancelCalls();
  callers.join();
  for (const auto& thread_answers : answers) {
    for (const auto& answer : thread_answers) {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().code, 1);
    }
  }
  auto later = Ping("later");
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().message, "rpc error: code = Canceled desc = context canceled");
}

}  // namespace
}  // namespace loom
