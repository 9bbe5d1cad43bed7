// The emulator served in-process and called through loom's own client, so
// that both ends of every configuration procedure are exercised together.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "client/details.h"
#include "client/grpc_config_service.h"
#include "client/payloom_client.h"
#include "emulator_server.h"
#include "support/secure_documents.h"
#include "support/temp_dir.h"
#include "util/file_io.h"

namespace loom::emulator {
namespace {

// gRPC status numbers as the client reports them in error().code; other tests write 8, 12 and 14
// in place.
constexpr int kUnauthenticated = 16;
constexpr int kNotFound = 5;

std::string PolicyDocument(const std::string& name, const std::string& description, bool disabled = false) {
  return R"({"kind":"PolicyChargeExpiry","metadata":{"name":")" + name + R"(","description":")" +
         description + R"(","disabled":)" + (disabled ? "true" : "false") +
         R"(},"specVersion":"v1","selector":{"priority":50,"expressions":[]},)"
         R"("spec":{"timeout":86400000000000,"attempts":5}})";
}

// The path starts at LOOM_SOURCE_DIR, so the working directory does not matter. An unreadable file
// is recorded as a failure and gives an empty string, since ASSERT macros cannot be used in a
// function that returns a value. Tests depend on the example's kind, name and description, so
// editing that file can break them.
std::string ConnectorDocument() {
  auto text = ReadWholeFile(std::string(LOOM_SOURCE_DIR) + "/examples/connectors/sandbox.json");
  EXPECT_TRUE(text);
  return text ? *text : std::string();
}

// Runs a server inside the test process and hands out clients for it. SetUp starts one with the
// credentials that Access and Connect use by default. A test that needs other options calls
// StartServer again and must then connect anew, because a service opened earlier still points at
// the port of the server that was replaced.
class EmulatorServiceTest : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, whatever the caller's options say; Access reads the
  // real one back. The previous server is destroyed only by the assignment at the end, so both
  // exist for a moment. ASSERT_TRUE leaves just this function: after a failed start the old server
  // stays in place and the calling test goes on.
  void StartServer(EmulatorOptions options) {
    options.port = 0;
    auto started = EmulatorServer::Start(options);
    ASSERT_TRUE(started) << started.error().message;
    server_ = std::move(*started);
  }
  void SetUp() override {
    EmulatorOptions options;
    options.project_id = "proj";
    options.access_token = "tok";
    StartServer(options);
  }

  // The port is read at the time of the call, so details taken before a StartServer do not follow
  // the new server.
  Details Access(std::string project = "proj", std::string token = "tok") const {
    return Details{std::move(project), std::move(token), "127.0.0.1:" + std::to_string(server_->port())};
  }
  std::unique_ptr<ConfigService> Connect(std::string project = "proj", std::string token = "tok") const {
    // Opening succeeds even with wrong credentials or an endpoint nobody listens on; such faults
    // show at the first call. That is why this check can stand here for tests that expect a
    // refusal.
    auto service = OpenConfigService(Access(std::move(project), std::move(token)));
    EXPECT_TRUE(service);
    return std::move(*service);
  }

  std::unique_ptr<EmulatorServer> server_;
};

TEST_F(EmulatorServiceTest, ChecksBothCredentialsOnEveryCall) {
  struct Case {
    const char* project;
    const char* token;
    const char* error;  // empty when the call is accepted
  };
  // The last row gets both values wrong and expects the project message, which fixes the order:
  // the project is checked before the token.
  const Case cases[] = {
      {"proj", "tok", ""},
      {"other", "tok", "rpc error: code = Unauthenticated desc = unknown project ID"},
      {"proj", "wrong", "rpc error: code = Unauthenticated desc = invalid access token"},
      {"", "", "rpc error: code = Unauthenticated desc = unknown project ID"},
  };
  for (const Case& c : cases) {
    auto service = Connect(c.project, c.token);
    auto ping = service->Ping("Health Check");
    // A second procedure is called in each row, because the check must hold beyond Ping.
    auto list = service->ConfigurationList("", "");
    if (c.error[0] == '\0') {
      ASSERT_TRUE(ping) << ping.error().message;
      EXPECT_EQ(*ping, "Health Check");
      EXPECT_TRUE(list);
    } else {
      ASSERT_FALSE(ping);
      EXPECT_EQ(ping.error().message, c.error);
      EXPECT_EQ(ping.error().code, kUnauthenticated);
      ASSERT_FALSE(list);
      EXPECT_EQ(list.error().message, c.error);
    }
  }
}

TEST_F(EmulatorServiceTest, RefusesCallsLackingAMetadataKey) {
  // Works with the gRPC client directly, since here the test chooses the metadata itself; a
  // service from Connect sends both keys.
  auto client = Access().Grpc();
  ASSERT_TRUE(client);
  payloom::StringTransport request;
  // The key that is present has the right value, so the refusal can only come from the absent one,
  // and the message names it.
  auto no_token = (*client)->Ping(CallContext{{{"loom-project-id", "proj"}}}, request);
  ASSERT_FALSE(no_token);
  EXPECT_EQ(no_token.error().message,
            "rpc error: code = Unauthenticated desc = missing loom-access-token metadata");
  auto no_project = (*client)->Ping(CallContext{{{"loom-access-token", "tok"}}}, request);
  ASSERT_FALSE(no_project);
  EXPECT_EQ(no_project.error().message,
            "rpc error: code = Unauthenticated desc = missing loom-project-id metadata");
}

TEST_F(EmulatorServiceTest, EmptyCredentialsAreStillSentAsKeys) {
  EmulatorOptions options;  // started with empty credentials
  StartServer(options);
  // The server expects two empty strings, so the call passes only if the client sends both keys
  // with empty values. A client that dropped empty keys would get the missing-metadata refusal of
  // the test above.
  auto ping = Connect("", "")->Ping("x");
  ASSERT_TRUE(ping) << ping.error().message;
  EXPECT_EQ(*ping, "x");
}

TEST_F(EmulatorServiceTest, StoresFetchesListsAndDeletes) {
  auto service = Connect();
  const std::string first = PolicyDocument("expiry", "first text");
  auto applied = service->ConfigurationApply(first);
  ASSERT_TRUE(applied) << applied.error().message;
  // An answer has two layers: the outer result says whether the call went through, while Success
  // and Message carry the server's verdict on the document.
  EXPECT_TRUE(applied->Success) << applied->Message;

  auto fetched = service->ConfigurationGet("PolicyChargeExpiry", "expiry");
  ASSERT_TRUE(fetched);
  // The comparison is byte for byte, so a store that changed the document's spacing or key order
  // would fail it.
  EXPECT_EQ(*fetched, first);

  // The same kind and name replaces the stored document.
  const std::string second = PolicyDocument("expiry", "second text", true);
  ASSERT_TRUE(service->ConfigurationApply(second)->Success);
  ASSERT_TRUE(service->ConfigurationApply(ConnectorDocument())->Success);
  EXPECT_EQ(*service->ConfigurationGet("PolicyChargeExpiry", "expiry"), second);

  // Two empty strings list everything. The connector comes first although it was stored last, so
  // the listing does not follow the order of storing.
  auto all = service->ConfigurationList("", "");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ((*all)[0].Kind, "Connector");
  EXPECT_EQ((*all)[0].ID, "sandbox-card");
  EXPECT_EQ((*all)[0].Description, "Sandbox card connector");
  EXPECT_FALSE((*all)[0].Disabled);
  EXPECT_EQ((*all)[1].Kind, "PolicyChargeExpiry");
  EXPECT_EQ((*all)[1].ID, "expiry");
  EXPECT_EQ((*all)[1].Description, "second text");
  EXPECT_TRUE((*all)[1].Disabled);
  auto policies = service->ConfigurationList("PolicyChargeExpiry", "");
  ASSERT_TRUE(policies);
  ASSERT_EQ(policies->size(), 1u);
  EXPECT_EQ((*policies)[0].ID, "expiry");

  auto deleted = service->ConfigurationDelete("PolicyChargeExpiry", "expiry");
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(deleted->Success);
  // Deleting an absent entry is a completed call with Success false, whereas fetching one, further
  // down, is a NotFound status. Callers have to look in different places for the same condition.
  auto absent = service->ConfigurationDelete("PolicyChargeExpiry", "expiry");
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->Success);
  EXPECT_EQ(absent->Message, "no configuration of kind \"PolicyChargeExpiry\" with ID \"expiry\"");

  auto missing = service->ConfigurationGet("PolicyChargeExpiry", "expiry");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, kNotFound);
  EXPECT_EQ(
      missing.error().message,
      "rpc error: code = NotFound desc = no configuration of kind \"PolicyChargeExpiry\" with ID \"expiry\"");
}

TEST_F(EmulatorServiceTest, RefusesInvalidDocumentsAndSurvivesAnyBytes) {
  auto service = Connect();
  auto unnamed = service->ConfigurationApply(PolicyDocument("", "no name"));
  ASSERT_TRUE(unnamed);
  EXPECT_FALSE(unnamed->Success);
  // rfind with position 0 can match only at the start, so this is a prefix test; the validator's
  // own wording after it is left open.
  EXPECT_EQ(unnamed->Message.rfind("configuration is not valid: ", 0), 0u) << unnamed->Message;

  // The fixed seed makes the noise the same on every run, so a failure can be repeated.
  std::mt19937 random(42);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  // The explicit length of 10 keeps the zero byte and the brace after it, which a plain C string
  // would cut off. The Project row is well-formed JSON and is refused all the same. The run of
  // 100000 brackets would drive a recursive parser without a depth limit very deep into the stack.
  const std::string inputs[] = {"",
                                "hello",
                                "null",
                                "[]",
                                "{",
                                "\xff\xfe{}",
                                std::string("{\"kind\":\0}", 10),
                                noise,
                                R"({"kind":"Project","metadata":{"name":"p"},"specVersion":"v1","spec":{}})",
                                std::string(100000, '[')};
  for (const std::string& input : inputs) {
    auto result = service->ConfigurationApply(input);
    // Even unreadable input must come back as an answer with a reason, not as a failed call.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_FALSE(result->Success);
    EXPECT_FALSE(result->Message.empty());
  }
  // The server has to be alive after all of this, and none of the refused inputs may have been
  // stored.
  EXPECT_TRUE(service->Ping("still here"));
  EXPECT_TRUE(service->ConfigurationList("", "")->empty());
}

// loom prints a refusal as it comes; the emulator checks with loom's own
// validation, so a secret written with the wrong JSON type is named, not quoted.
TEST_F(EmulatorServiceTest, RefusalsNeverQuoteASecret) {
  auto service = Connect();
  for (size_t i = 0; i < test::SecureFields().size(); ++i) {
    const test::SecureField& field = test::SecureFields()[i];
    // Names the field in the output of a failing round, since the loop runs the same checks for
    // each of them.
    SCOPED_TRACE(std::string(field.owner) + " " + std::string(field.path));
    auto refused = service->ConfigurationApply(
        test::SecureDocument(field.owner, "wrong", test::SecretsWithWrongTypeAt(i)));
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_FALSE(refused->Success);
    // The expected text is put together from the table entry. With record R and path p, an owner
    // accepted by IsKindOwner gives "configuration is not valid: json - json: cannot unmarshal
    // number into field R.p of type string"; for other owners "connector error" stands in place of
    // the first "json".
    EXPECT_EQ(refused->Message, std::string("configuration is not valid: ") +
                                    (test::IsKindOwner(field.owner) ? "json" : "connector error") +
                                    " - json: cannot unmarshal number into field " +
                                    std::string(field.record) + "." + std::string(field.path) +
                                    " of type string");
    test::ExpectNoMarker(refused->Message, "the refusal");
  }
  EXPECT_TRUE(service->ConfigurationList("", "")->empty());
}

// The document's bytes are UTF-8, but an escaped lone surrogate decodes to a
// name that is not; stored, it would make every listing fail.
TEST_F(EmulatorServiceTest, RefusesNamesThatDecodeToInvalidUtf8) {
  auto service = Connect();
  for (const char* name : {R"(\udc80)", R"(a\udfffb)"}) {
    auto result = service->ConfigurationApply(PolicyDocument(name, "lone surrogate"));
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_FALSE(result->Success) << name;
    EXPECT_EQ(result->Message,
              "configuration name is not UTF-8 text once decoded: it holds an unpaired surrogate escape")
        << name;
  }
  // The name is valid here, so the refusal can only concern the description, which is checked in
  // the same way.
  auto description = service->ConfigurationApply(PolicyDocument("fine", R"(\udfff)"));
  ASSERT_TRUE(description);
  EXPECT_EQ(
      description->Message,
      "configuration description is not UTF-8 text once decoded: it holds an unpaired surrogate escape");
  auto items = service->ConfigurationList("", "");
  ASSERT_TRUE(items) << items.error().message;
  EXPECT_TRUE(items->empty());
}

TEST_F(EmulatorServiceTest, RefusesRequestsAboveTheDefaultSizeLimit) {
  auto service = Connect();
  // One byte more than 4 MiB, gRPC's default limit for a received message. Blanks are not a valid
  // document either, but the size is judged first: the call fails with a status instead of
  // returning Success false.
  auto result = service->ConfigurationApply(std::string(4 * 1024 * 1024 + 1, ' '));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, 8);  // ResourceExhausted
  EXPECT_EQ(result.error().message.rfind("rpc error: code = ResourceExhausted desc = ", 0), 0u);
  // The same connection must remain usable after the oversized request.
  EXPECT_TRUE(service->Ping("still here"));
}

TEST_F(EmulatorServiceTest, VerifiesTheConnectionOfStoredConnectorsOnly) {
  auto service = Connect();
  ASSERT_TRUE(service->ConfigurationApply(ConnectorDocument())->Success);
  ASSERT_TRUE(service->ConfigurationApply(PolicyDocument("expiry", "x"))->Success);

  auto report = service->ConnectionValidate("Connector", "sandbox-card");
  ASSERT_TRUE(report) << report.error().message;
  // The number counts verifications: two applies came before this call, and it is still the first.
  EXPECT_EQ(report->RequestID, "req-000001");
  EXPECT_EQ(report->VerificationKey.size(), 16u);
  ASSERT_TRUE(report->Response);
  EXPECT_EQ(report->Response->ResponseCode, "00");
  EXPECT_EQ(report->Response->FailureType, "FAILURE_TYPE_NONE");
  EXPECT_EQ(report->Response->Category, "RESPONSE_CATEGORY_CONNECTIVITY");
  EXPECT_EQ(report->Response->ErrorType, "RESPONSE_ERROR_NONE");

  // The first pair names a connector that was not stored, the second a stored document of another
  // kind. Both give NotFound, so being stored is not enough.
  for (auto [kind, id] : {std::pair{"Connector", "missing"}, std::pair{"PolicyChargeExpiry", "expiry"}}) {
    auto refused = service->ConnectionValidate(kind, id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, kNotFound) << kind;
  }
}

TEST_F(EmulatorServiceTest, OtherProceduresAreUnimplemented) {
  auto client = Access().Grpc();
  ASSERT_TRUE(client);
  // The context carries valid credentials, so the refusals below are about the procedures and not
  // about access.
  CallContext context = Access().GetContext();
  auto charge = (*client)->ChargeCreate(context, payloom::ChargeCreateRequest());
  ASSERT_FALSE(charge);
  EXPECT_EQ(charge.error().code, 12);
  EXPECT_EQ(charge.error().message.rfind("rpc error: code = Unimplemented desc = ", 0), 0u);
  auto key = (*client)->TransportKeyRetrieve(context, PayLoomClient::Empty());
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().code, 12);
}

TEST_F(EmulatorServiceTest, ScriptedRefusalsAndFailures) {
  EmulatorOptions refusing;
  refusing.project_id = "proj";
  refusing.access_token = "tok";
  // The count is how many applies succeed before refusals begin: with 1, "one" is stored and "two"
  // is refused. The refusal is an ordinary answer with Success false, not a failed call.
  refusing.refuse_apply_after = 1;
  StartServer(refusing);
  auto service = Connect();
  EXPECT_TRUE(service->ConfigurationApply(PolicyDocument("one", "x"))->Success);
  auto second = service->ConfigurationApply(PolicyDocument("two", "x"));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->Success);
  EXPECT_EQ(second->Message, "apply refused: this emulator accepts only 1 configurations");

  EmulatorOptions deleting = refusing;
  // The copy keeps the credentials, but the apply limit must go, or the second apply below would
  // be refused and leave nothing to test the delete limit on.
  deleting.refuse_apply_after.reset();
  deleting.refuse_delete_after = 1;
  StartServer(deleting);
  service = Connect();
  ASSERT_TRUE(service->ConfigurationApply(PolicyDocument("one", "x"))->Success);
  ASSERT_TRUE(service->ConfigurationApply(PolicyDocument("two", "x"))->Success);
  EXPECT_TRUE(service->ConfigurationDelete("PolicyChargeExpiry", "one")->Success);
  auto kept = service->ConfigurationDelete("PolicyChargeExpiry", "two");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->Success);
  EXPECT_EQ(kept->Message, "delete refused: this emulator deletes only 1 configurations");
  // A refused delete must leave its entry in place: of the two stored, only "one" is gone.
  EXPECT_EQ(service->ConfigurationList("", "")->size(), 1u);

  EmulatorOptions failing = refusing;
  failing.refuse_apply_after.reset();
  failing.fail_with = 14;
  // One call gets through, then the scripted status takes over. Code 14 is Unavailable, and unlike
  // the refusals above it arrives as an error of the call itself.
  failing.fail_after = 1;
  StartServer(failing);
  service = Connect();
  EXPECT_TRUE(service->Ping("first"));
  auto later = service->Ping("second");
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().message, "rpc error: code = Unavailable desc = failure scripted by --fail-with");
}

TEST_F(EmulatorServiceTest, ScriptedPingAndVerificationAnswers) {
  EmulatorOptions scripted;
  scripted.project_id = "proj";
  scripted.access_token = "tok";
  scripted.ping_reply = "pong";
  scripted.verify_failure_type = 42;
  StartServer(scripted);
  auto service = Connect();
  // The scripted reply replaces the echo that Ping otherwise gives.
  EXPECT_EQ(*service->Ping("Health Check"), "pong");
  ASSERT_TRUE(service->ConfigurationApply(ConnectorDocument())->Success);
  auto report = service->ConnectionValidate("Connector", "sandbox-card");
  ASSERT_TRUE(report) << report.error().message;
  ASSERT_TRUE(report->Response);
  // The number has no name to print, so it appears as its digits where an unscripted server
  // reports FAILURE_TYPE_NONE.
  EXPECT_EQ(report->Response->FailureType, "42");

  // The failure type stays set, yet without detail there is no Response to carry it. The report
  // itself still arrives, and its request number starts again at 1 with the new server.
  scripted.verify_without_detail = true;
  StartServer(scripted);
  service = Connect();
  ASSERT_TRUE(service->ConfigurationApply(ConnectorDocument())->Success);
  report = service->ConnectionValidate("Connector", "sandbox-card");
  ASSERT_TRUE(report) << report.error().message;
  EXPECT_EQ(report->RequestID, "req-000001");
  EXPECT_FALSE(report->Response);
}

TEST_F(EmulatorServiceTest, KeepsConfigurationsAcrossARestart) {
  test::TempDir temp;
  EmulatorOptions options;
  options.project_id = "proj";
  options.access_token = "tok";
  options.data_dir = (temp.path() / "data").string();
  StartServer(options);
  ASSERT_TRUE(Connect()->ConfigurationApply(PolicyDocument("kept", "x"))->Success);
  // The first server must be gone before the second starts. StartServer alone would open the same
  // data directory while the old server still had it, because it replaces server_ only after the
  // new start has succeeded.
  server_.reset();
  StartServer(options);
  auto fetched = Connect()->ConfigurationGet("PolicyChargeExpiry", "kept");
  ASSERT_TRUE(fetched) << fetched.error().message;
  EXPECT_EQ(*fetched, PolicyDocument("kept", "x"));
}

// Uses no fixture, because the case needs an endpoint without a server.
TEST(PayLoomClient, UnreachableEndpointFailsAtTheFirstCallWithUnavailable) {
  // Port 1 on loopback: nothing listens there.
  Details details{"p", "t", "127.0.0.1:1"};
  auto service = OpenConfigService(details);
  ASSERT_TRUE(service) << "opening never fails for a well-formed target";
  auto result = (*service)->ConfigurationApply("{}");
  ASSERT_FALSE(result);
  // 14 is Unavailable: the "{}" is judged by nobody, since the call never reaches a server.
  EXPECT_EQ(result.error().code, 14);
  EXPECT_EQ(result.error().message.rfind("rpc error: code = Unavailable desc = ", 0), 0u)
      << result.error().message;
}

}  // namespace
}  // namespace loom::emulator
