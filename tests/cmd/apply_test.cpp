#include "cmd/apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cmd/command.h"
#include "cmd/command_run.h"
#include "cmd/console.h"
#include "cmd/flags.h"
#include "support/temp_dir.h"

namespace loom {
namespace {

// Stores whatever it is sent and answers success.
class RecordingService : public ConfigService {
 public:
  explicit RecordingService(std::vector<std::string>& sent) : sent_(sent) {}
  Expected<std::string> Ping(const std::string&) override { return Unexpected("unused"); }
  Expected<std::vector<ConfigurationListItem>> ConfigurationList(const std::string&,
                                                                 const std::string&) override {
    return Unexpected("unused");
  }
  Expected<std::string> ConfigurationGet(const std::string&, const std::string&) override {
    return Unexpected("unused");
  }
  Expected<ConfigurationResult> ConfigurationApply(std::string_view data) override {
    sent_.emplace_back(data);
    return ConfigurationResult{true, ""};
  }
  Expected<ConfigurationResult> ConfigurationDelete(const std::string&, const std::string&) override {
    return Unexpected("unused");
  }
  Expected<ConnectionReport> ConnectionValidate(const std::string&, const std::string&) override {
    return Unexpected("unused");
  }

 private:
  std::vector<std::string>& sent_;
};

std::string Policy(const std::string& name, int attempts) {
  return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name +
         R"("},"specVersion":"v1","selector":{"priority":50},"spec":{"timeout":86400000000000,"attempts":)" +
         std::to_string(attempts) + "}}";
}

// Only bytes that were validated are sent: a file edited between the two
// phases (here, while the connection is opened) is refused, and the files
// before it stay sent.
TEST(ApplySelectedFiles, SendsOnlyTheBytesThatWereValidated) {
  const struct {
    const char* what;
    std::string edit;  // b.json's content once validated, "" to leave it
    std::string error;
  } cases[] = {
      {"unchanged", "", ""},
      {"edited, still valid", Policy("b", 6), "file changed after it was validated"},
      {"edited, now invalid", Policy("b", -1), "file changed after it was validated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string a = dir.Write("a.json", Policy("a", 5)).string();
    const std::string b = dir.Write("b.json", Policy("b", 5)).string();
    flags::files = {a, b};
    std::vector<std::string> sent;
    auto open_service = [&](const Details&) -> Expected<std::unique_ptr<ConfigService>> {
      if (!c.edit.empty()) dir.Write("b.json", c.edit);
      return std::unique_ptr<ConfigService>(std::make_unique<RecordingService>(sent));
    };
    Command apply{.name = "apply", .use = "apply"};
    CommandRun run(apply, {}, "");

    ::testing::internal::CaptureStderr();
    Expected<void> result = ApplySelectedFiles(run, open_service);
    console::Flush();
    const std::string err = ::testing::internal::GetCapturedStderr();
    flags::files.clear();

    const std::string validated = "Validating:\n\t\u2705  OK\t" + a + "\n\t\u2705  OK\t" + b + "\n";
    const std::string applied_a = "Applying configs:\n\t\u2705  Applied\t" + a + "\n";
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error().message;
      EXPECT_EQ(err, validated + applied_a + "\t\u2705  Applied\t" + b + "\n");
      EXPECT_EQ(sent, (std::vector<std::string>{Policy("a", 5), Policy("b", 5)}));
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message, "failed to apply file: " + b + " error: " + c.error);
      EXPECT_EQ(err, validated + applied_a);
      EXPECT_EQ(sent, std::vector<std::string>{Policy("a", 5)});
    }
  }
}

}  // namespace
}  // namespace loom
