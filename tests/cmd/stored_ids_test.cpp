/*
 * Checks which stored names are offered as candidates for a kind, and when the service is left
 * alone. OpenerOf hands the code under test a fake service, and both write what they see into one
 * ListingScript. The test reads that script afterwards, so it can tell a lookup that never opened
 * a service from one that failed later.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/details.h"
#include "cmd/commands.h"

namespace loom {
namespace {

using namespace std::chrono_literals;

// A service that only lists: what it answers, and what it was asked.
struct ListingScript {
  // Starts as a successful empty list, so a script left as it is lists nothing without failing.
  Expected<std::vector<ConfigurationListItem>> answer = std::vector<ConfigurationListItem>{};
  std::vector<std::string> kinds_asked;
  std::vector<Details> opened;
};

// Only the listing is played; the other calls return an error, as a candidate lookup has no need
// of them.
class ListingService final : public ConfigService {
 public:
  explicit ListingService(ListingScript& script) : script_(script) {}
  Expected<std::string> Ping(const std::string&) override { return Unexpected("not used"); }
  Expected<std::vector<ConfigurationListItem>> ConfigurationList(const std::string& kind,
                                                                 const std::string&) override {
    // Noted before the answer is returned, so a listing that fails is counted too.
    script_.kinds_asked.push_back(kind);
    return script_.answer;
  }
  Expected<std::string> ConfigurationGet(const std::string&, const std::string&) override {
    return Unexpected("not used");
  }
  Expected<ConfigurationResult> ConfigurationApply(std::string_view) override {
    return Unexpected("not used");
  }
  Expected<ConfigurationResult> ConfigurationDelete(const std::string&, const std::string&) override {
    return Unexpected("not used");
  }
  Expected<ConnectionReport> ConnectionValidate(const std::string&, const std::string&) override {
    return Unexpected("not used");
  }

 private:
  ListingScript& script_;
};

ConfigServiceOpener OpenerOf(ListingScript& script) {
  // The script is captured by reference and passed on to the service, so it must outlive both the
  // opener and any service made from it.
  return [&script](const Details& details) -> Expected<std::unique_ptr<ConfigService>> {
    script.opened.push_back(details);
    return std::unique_ptr<ConfigService>(std::make_unique<ListingService>(script));
  };
}

// The timeout stays text because parsing it is part of what is tested. Nothing connects to the
// host, since the opener passed in makes the fake service.
RunContext ContextWith(const std::string& project, const std::string& token, const std::string& timeout) {
  RunContext context;
  context.global.ArgProjectID = project;
  context.global.ArgAccessToken = token;
  context.global.ArgAPIHost = "127.0.0.1:1";
  context.global.ArgRequestTimeout = timeout;
  return context;
}

TEST(StoredIdCandidates, ListsTheKindWithinTwoSecondsAtMost) {
  const struct {
    std::string timeout;
    std::chrono::nanoseconds used;
  } cases[] = {{"", 2s}, {"0", 2s}, {"1m", 2s}, {"500ms", 500ms}};
  // Two seconds is both the default and the ceiling: an empty or zero timeout becomes 2s, 1m is
  // cut down to 2s, and 500ms is kept because it is shorter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout);
    ListingScript script;
    script.answer =
        std::vector<ConfigurationListItem>{{"Connector", "a b", "", false}, {"Connector", "c", "", true}};
    EXPECT_EQ(StoredIdCandidates(ContextWith("p", "t", c.timeout), "Connector", OpenerOf(script)),
              (std::vector<std::string>{"a b", "c"}));
    EXPECT_EQ(script.kinds_asked, std::vector<std::string>{"Connector"});
    // Stops the case here on a wrong count, since the lines below index the first entry.
    ASSERT_EQ(script.opened.size(), 1u);
    EXPECT_EQ(script.opened[0].RequestTimeout, c.used);
    EXPECT_EQ(script.opened[0].ProjectID, "p");
    EXPECT_EQ(script.opened[0].AccessToken, "t");
  }
}

TEST(StoredIdCandidates, OffersNothingWithoutAskingWhenTheAnswerCouldOnlyBeARefusal) {
  const struct {
    const char* what;
    RunContext context;
    std::string kind;
  } cases[] = {
      {"no project ID", ContextWith("", "t", ""), "Connector"},
      {"no access token", ContextWith("p", "", ""), "Connector"},
      {"a request timeout that is none", ContextWith("p", "t", "soon"), "Connector"},
      {"the project's kind", ContextWith("p", "t", ""), "Project"},
      {"no kind", ContextWith("p", "t", ""), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListingScript script;
    EXPECT_TRUE(StoredIdCandidates(c.context, c.kind, OpenerOf(script)).empty());
    // An empty result alone could also come from a failed listing; no opened service shows that
    // the lookup gave up beforehand.
    EXPECT_TRUE(script.opened.empty());
  }
}

TEST(StoredIdCandidates, OffersNothingWhenOpeningOrListingFails) {
  ListingScript script;
  script.answer = Unexpected("rpc error: code = Unauthenticated");
  EXPECT_TRUE(StoredIdCandidates(ContextWith("p", "t", ""), "Connector", OpenerOf(script)).empty());
  // The listing was reached and asked once, so the error is neither retried nor passed on.
  EXPECT_EQ(script.kinds_asked.size(), 1u);
  const ConfigServiceOpener failing = [](const Details&) -> Expected<std::unique_ptr<ConfigService>> {
    return Unexpected("cannot connect");
  };
  EXPECT_TRUE(StoredIdCandidates(ContextWith("p", "t", ""), "Connector", failing).empty());
}

}  // namespace
}  // namespace loom
