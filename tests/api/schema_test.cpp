// Wire facts of the compiled-in PayLoom schema, read back through the
// descriptors and reflection that protoc generated from it.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "api.grpc.pb.h"
#include "api.pb.h"
#include "client/api_schema.h"
#include "google/api/annotations.pb.h"

namespace loom {
namespace {

using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// The schema files are found by name only once registered.
const DescriptorPool& Pool() {
  // This runs on every lookup, so tests can run alone or in any order without a shared setup.
  // RegisterApiSchema therefore has to bear repeated calls in one process.
  RegisterApiSchema();
  return *DescriptorPool::generated_pool();
}

const google::protobuf::ServiceDescriptor& Service() {
  // The lookup takes the full name, package first. The descriptor belongs to the pool, which lives
  // as long as the process, so a reference to it can be handed out.
  const auto* service = Pool().FindServiceByName("payloom.PayLoom");
  EXPECT_NE(service, nullptr);
  return *service;
}

// The path a gRPC call travels under, built the way the stub builds it.
std::string FullMethodName(const google::protobuf::MethodDescriptor& method) {
  // The service's full name already holds the package, so Ping gives "/payloom.PayLoom/Ping".
  return "/" + method.service()->full_name() + "/" + method.name();
}

// Naming the stub needs the gRPC half of the generated code, so a build that generates only the
// messages stops at compile time instead of failing a test.
static_assert(std::is_class_v<payloom::PayLoom::Stub>, "the client stub is generated");

// Registering parses every schema file, the largest cost of a start, which
// offline commands do not need: a start registers none, RegisterApiSchema all,
// even a file that nothing imports. Checked in a process of its own, started
// afresh, so that other tests cannot have registered them.
TEST(ApiSchema, FilesAreRegisteredOnlyWhenAsked) {
  // The threadsafe style runs the test binary again for the statement below. The fast style only
  // forks, and a forked child would inherit whatever earlier tests had registered in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child can report only through its exit status: 0 when api.proto was absent before the call
  // and authentication.proto present after it, else 1. The pool is taken directly because Pool()
  // would register the files before the first lookup.
  EXPECT_EXIT(
      {
        const DescriptorPool& pool = *DescriptorPool::generated_pool();
        bool registered_at_start = pool.FindFileByName("api.proto") != nullptr;
        RegisterApiSchema();
        bool registered_when_asked = pool.FindFileByName("payloom/pltype/authentication.proto") != nullptr;
        std::exit(!registered_at_start && registered_when_asked ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Rows are compared by index with the order in which the service declares its procedures. Moving a
// procedure fails the test even though calls are routed by path, and a new one needs its row at
// the same position as in the schema.
TEST(ApiSchema, ServiceHasTheTwentyEightProceduresInOrder) {
  // Type names are written as descriptors report them: in full, with the package and without a
  // leading dot.
  struct Procedure {
    const char* path;
    const char* request;
    const char* response;
  };
  // The message types cannot be derived from the procedure names, so each row spells them out.
  // ConnectionValidationConfirm, for one, takes a ConnectionConfirmRequest and answers with the
  // same ConnectionValidateResponse as ConnectionValidate.
  const std::vector<Procedure> expected = {
      {"/payloom.PayLoom/Ping", "payloom.StringTransport", "payloom.StringTransport"},
      {"/payloom.PayLoom/ConnectionValidate", "payloom.ConnectionValidateRequest",
       "payloom.ConnectionValidateResponse"},
      {"/payloom.PayLoom/ConnectionValidationConfirm", "payloom.ConnectionConfirmRequest",
       "payloom.ConnectionValidateResponse"},
      {"/payloom.PayLoom/ConfigurationApply", "payloom.ConfigurationApplyRequest",
       "payloom.ConfigurationApplyResponse"},
      {"/payloom.PayLoom/ConfigurationGet", "payloom.ConfigurationGetRequest",
       "payloom.ConfigurationGetResponse"},
      {"/payloom.PayLoom/ConfigurationList", "payloom.ConfigurationListRequest",
       "payloom.ConfigurationListResponse"},
      {"/payloom.PayLoom/ConfigurationDelete", "payloom.ConfigurationDeleteRequest",
       "payloom.ConfigurationDeleteResponse"},
      {"/payloom.PayLoom/SchedulerTrigger", "google.protobuf.Empty", "payloom.SchedulerTriggerResponse"},
      {"/payloom.PayLoom/SchedulerOnDemand", "payloom.SchedulerOnDemandRequest",
       "payloom.SchedulerOnDemandResponse"},
      {"/payloom.PayLoom/ChargeCreate", "payloom.ChargeCreateRequest", "payloom.ChargeCreateResponse"},
      {"/payloom.PayLoom/ChargeSummaryRetrieve", "payloom.ChargeSummaryRetrieveRequest",
       "payloom.ChargeSummaryRetrieveResponse"},
      {"/payloom.PayLoom/ChargeModify", "payloom.ChargeModifyRequest", "payloom.ChargeModifyResponse"},
      {"/payloom.PayLoom/ChargeAuthorize", "payloom.ChargeAuthorizeRequest",
       "payloom.ChargeAuthorizeResponse"},
      {"/payloom.PayLoom/ChargeCapture", "payloom.ChargeCaptureRequest", "payloom.ChargeCaptureResponse"},
      {"/payloom.PayLoom/ChargeRefund", "payloom.ChargeRefundRequest", "payloom.ChargeRefundResponse"},
      {"/payloom.PayLoom/ChargeCancel", "payloom.ChargeCancelRequest", "payloom.ChargeCancelResponse"},
      {"/payloom.PayLoom/ChargeFraudScan", "payloom.ChargeFraudScanRequest",
       "payloom.ChargeFraudScanResponse"},
      {"/payloom.PayLoom/ChargeSuspend", "payloom.ChargeSuspendRequest", "payloom.ChargeSuspendResponse"},
      {"/payloom.PayLoom/ChargeResume", "payloom.ChargeResumeRequest", "payloom.ChargeResumeResponse"},
      {"/payloom.PayLoom/MethodUnlock", "payloom.MethodUnlockRequest", "payloom.MethodUnlockResponse"},
      {"/payloom.PayLoom/MethodUpdate", "payloom.MethodUpdateRequest", "payloom.MethodUpdateResponse"},
      {"/payloom.PayLoom/MethodVerify", "payloom.MethodVerifyRequest", "payloom.MethodVerifyResponse"},
      {"/payloom.PayLoom/MethodSuspend", "payloom.MethodSuspendRequest", "payloom.MethodSuspendResponse"},
      {"/payloom.PayLoom/MethodArchive", "payloom.MethodArchiveRequest", "payloom.MethodArchiveResponse"},
      {"/payloom.PayLoom/MethodAvailableUpdateSchemas", "google.protobuf.Empty",
       "payloom.SupportedMethodUpdateTypes"},
      {"/payloom.PayLoom/MethodTokenize", "payloom.MethodTokenizeRequest", "payloom.MethodTokenizeResponse"},
      {"/payloom.PayLoom/MethodRefresh", "payloom.MethodRefreshRequest", "payloom.MethodRefreshResponse"},
      {"/payloom.PayLoom/TransportKeyRetrieve", "google.protobuf.Empty",
       "payloom.TransportKeyRetrieveResponse"},
  };
  const auto& service = Service();
  // A mismatch has to end the test here, because the loop uses the method index on the table and a
  // service with more procedures would read past its end.
  ASSERT_EQ(service.method_count(), static_cast<int>(expected.size()));
  for (int i = 0; i < service.method_count(); ++i) {
    const auto& method = *service.method(i);
    // The expectations below print only the two values compared; the trace adds the procedure they
    // belong to.
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(FullMethodName(method), expected[i].path);
    EXPECT_EQ(method.input_type()->full_name(), expected[i].request);
    EXPECT_EQ(method.output_type()->full_name(), expected[i].response);
    // With both flags false the call is unary, one request and one response. Turning on either
    // would change the signature of the generated stub method, and so every caller.
    EXPECT_FALSE(method.client_streaming());
    EXPECT_FALSE(method.server_streaming());
  }
}

TEST(ApiSchema, FilesAndTypesAreRegisteredUnderTheirNames) {
  const auto* api = Pool().FindFileByName("api.proto");
  // The checks after this one dereference the descriptor, so a missing file must end the test.
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->package(), "payloom");
  // Only top-level messages are counted. Nested ones, the generated map entries among them, do not
  // change this number.
  EXPECT_EQ(api->message_type_count(), 53);
  EXPECT_EQ(api->service_count(), 1);

  // A file is registered under its path relative to the import root given to protoc, the same form
  // that import statements use, so the directory is part of the name. These files share the
  // package payloom.pltype, while api.proto is in payloom.
  for (const char* file : {"payloom/pltype/enum.proto", "payloom/pltype/generic.proto",
                           "payloom/pltype/contact.proto", "payloom/pltype/authentication.proto",
                           "payloom/pltype/country_codes.proto", "payloom/pltype/language.proto",
                           "payloom/pltype/charge.proto", "payloom/pltype/payment_method_schema.proto",
                           "payloom/pltype/payment_method.proto", "payloom/pltype/fraud.proto",
                           "payloom/pltype/response_codes.proto", "payloom/pltype/transaction.proto"}) {
    const auto* descriptor = Pool().FindFileByName(file);
    ASSERT_NE(descriptor, nullptr) << file;
    EXPECT_EQ(descriptor->package(), "payloom.pltype") << file;
  }

  // For a map field protoc generates a nested message named after the field in camel case plus
  // "Entry": a field some_data would give SomeDataEntry.
  for (const char* entry :
       {"payloom.ChargeFraudScanRequest.AdditionalDataEntry", "payloom.MethodTokenizeRequest.ReferencesEntry",
        "payloom.MethodTokenizeRequest.AdditionalDataEntry",
        "payloom.MethodTokenizeResponse.AdditionalDataEntry"}) {
    const auto* descriptor = Pool().FindMessageTypeByName(entry);
    ASSERT_NE(descriptor, nullptr) << entry;
    // The map_entry option tells a real map from a repeated message of the same shape. Both have
    // the same bytes on the wire, but the C++ accessors differ, and JSON shows a map as an object
    // and a repeated field as an array.
    EXPECT_TRUE(descriptor->options().map_entry()) << entry;
  }
  EXPECT_NE(Pool().FindMessageTypeByName("payloom.ConfigurationListItem"), nullptr);
  // An enum nested in a message is found through that message's name, so moving it to the top
  // level of its file would change the name looked up here.
  EXPECT_NE(Pool().FindEnumTypeByName("payloom.pltype.Reason.ReasonType"), nullptr);
  EXPECT_NE(Pool().FindEnumTypeByName("payloom.pltype.FraudFactor.On"), nullptr);
}

// The fields of the messages the tool sends and reads. Each message listed here
// must have exactly the rows given, so a field added by mistake shows too.
TEST(ApiSchema, MessagesTheToolUsesHaveTheirWireFields) {
  // The number and the type decide the bytes on the wire. ConfigurationListRequest.charge_id,
  // number 2 and a string (wire type 2), starts with the tag 2 << 3 | 2 = 0x12. The proto name is
  // not sent in binary, so only JSON and the generated code depend on names.
  struct Field {
    const char* message;
    const char* name;
    int number;
    FieldDescriptor::Type type;
    bool repeated;
    const char* json_name;
    const char* type_name;  // full name of a message field's type, else ""
  };
  constexpr auto kString = FieldDescriptor::TYPE_STRING;
  constexpr auto kBytes = FieldDescriptor::TYPE_BYTES;
  constexpr auto kBool = FieldDescriptor::TYPE_BOOL;
  constexpr auto kEnum = FieldDescriptor::TYPE_ENUM;
  constexpr auto kMessage = FieldDescriptor::TYPE_MESSAGE;
  // A map field appears as a repeated message whose type is its generated entry, as
  // error_properties does. ResponseDetail also refers to itself through specific_errors, so
  // details can nest.
  const std::vector<Field> expected = {
      {"payloom.StringTransport", "value", 1, kString, false, "value", ""},
      {"payloom.ConfigurationListRequest", "kind", 1, kString, false, "kind", ""},
      {"payloom.ConfigurationListRequest", "charge_id", 2, kString, false, "chargeId", ""},
      {"payloom.ConfigurationListResponse", "items", 1, kMessage, true, "items",
       "payloom.ConfigurationListItem"},
      {"payloom.ConfigurationListItem", "kind", 1, kString, false, "kind", ""},
      {"payloom.ConfigurationListItem", "id", 2, kString, false, "id", ""},
      {"payloom.ConfigurationListItem", "description", 3, kString, false, "description", ""},
      {"payloom.ConfigurationListItem", "disabled", 4, kBool, false, "disabled", ""},
      {"payloom.ConfigurationGetRequest", "kind", 1, kString, false, "kind", ""},
      {"payloom.ConfigurationGetRequest", "id", 2, kString, false, "id", ""},
      {"payloom.ConfigurationGetResponse", "ConfigurationItem", 1, kString, false, "ConfigurationItem", ""},
      {"payloom.ConfigurationApplyRequest", "data", 1, kBytes, false, "data", ""},
      {"payloom.ConfigurationApplyResponse", "success", 1, kBool, false, "success", ""},
      {"payloom.ConfigurationApplyResponse", "message", 2, kString, false, "message", ""},
      {"payloom.ConfigurationApplyResponse", "result", 3, kBytes, false, "result", ""},
      {"payloom.ConfigurationDeleteRequest", "kind", 1, kString, false, "kind", ""},
      {"payloom.ConfigurationDeleteRequest", "id", 2, kString, false, "id", ""},
      {"payloom.ConfigurationDeleteResponse", "success", 1, kBool, false, "success", ""},
      {"payloom.ConfigurationDeleteResponse", "message", 2, kString, false, "message", ""},
      {"payloom.ConnectionValidateRequest", "kind", 1, kString, false, "kind", ""},
      {"payloom.ConnectionValidateRequest", "id", 2, kString, false, "id", ""},
      {"payloom.ConnectionValidateResponse", "request_id", 1, kString, false, "requestId", ""},
      {"payloom.ConnectionValidateResponse", "verification_key", 2, kString, false, "verificationKey", ""},
      {"payloom.ConnectionValidateResponse", "response", 3, kMessage, false, "response",
       "payloom.pltype.ResponseDetail"},
      {"payloom.pltype.ResponseDetail", "response_code", 1, kString, false, "responseCode", ""},
      {"payloom.pltype.ResponseDetail", "consumer_message", 2, kString, false, "consumerMessage", ""},
      {"payloom.pltype.ResponseDetail", "merchant_message", 3, kString, false, "merchantMessage", ""},
      {"payloom.pltype.ResponseDetail", "failure_type", 4, kEnum, false, "failureType", ""},
      {"payloom.pltype.ResponseDetail", "category", 5, kEnum, false, "category", ""},
      {"payloom.pltype.ResponseDetail", "error_type", 6, kEnum, false, "errorType", ""},
      {"payloom.pltype.ResponseDetail", "error_properties", 7, kMessage, true, "errorProperties",
       "payloom.pltype.ResponseDetail.ErrorPropertiesEntry"},
      {"payloom.pltype.ResponseDetail", "originating_code", 8, kString, false, "originatingCode", ""},
      {"payloom.pltype.ResponseDetail", "specific_errors", 9, kMessage, true, "specificErrors",
       "payloom.pltype.ResponseDetail"},
  };
  // The key is a std::string so that rows are counted by the text of the name; a map keyed by
  // const char* would compare addresses.
  std::map<std::string, int> rows_per_message;
  for (const auto& field : expected) {
    // The trace reads like "payloom.ConfigurationGetRequest.id", which is also the field's full
    // name in the pool.
    SCOPED_TRACE(std::string(field.message) + "." + field.name);
    ++rows_per_message[field.message];
    const auto* message = Pool().FindMessageTypeByName(field.message);
    ASSERT_NE(message, nullptr);
    const auto* descriptor = message->FindFieldByName(field.name);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->number(), field.number);
    EXPECT_EQ(descriptor->type(), field.type);
    EXPECT_EQ(descriptor->is_repeated(), field.repeated);
    // The descriptor returns the name protoc derived when the schema sets none of its own, so this
    // column also catches a json_name option added to a field.
    EXPECT_EQ(descriptor->json_name(), field.json_name);
    // message_type() is null for a field that is not a message, so the type name can be compared
    // only for these rows.
    if (field.type == kMessage) {
      EXPECT_EQ(descriptor->message_type()->full_name(), field.type_name);
    }
  }
  // This loop is reached only when every listed message and field was found, as the assertions
  // above leave the test otherwise, so the lookup needs no null check. Each row names a different
  // field that exists, so equal counts leave no field unlisted: ResponseDetail has nine rows and
  // must have nine fields.
  for (const auto& [name, rows] : rows_per_message) {
    EXPECT_EQ(Pool().FindMessageTypeByName(name)->field_count(), rows) << name;
  }
  // The table names the types of message fields only. All enums travel as the same varint, so an
  // enum field switched to another enum would still match its row; the three enum fields of
  // ResponseDetail are therefore checked by type here.
  EXPECT_EQ(Pool().FindFieldByName("payloom.pltype.ResponseDetail.failure_type")->enum_type()->full_name(),
            "payloom.pltype.FailureType");
  EXPECT_EQ(Pool().FindFieldByName("payloom.pltype.ResponseDetail.category")->enum_type()->full_name(),
            "payloom.pltype.ResponseCategory");
  EXPECT_EQ(Pool().FindFieldByName("payloom.pltype.ResponseDetail.error_type")->enum_type()->full_name(),
            "payloom.pltype.ResponseError");
}

// Fields whose proto names are not lower snake case keep their spelling in JSON.
TEST(ApiSchema, CapitalisedFieldNamesKeepTheirFormInJson) {
  // The default JSON name drops each underscore and capitalises the letter after it, leaving the
  // rest alone. ConfigurationItem has no underscore and stays as it is, first capital included,
  // while threeds_result in the last row shows the ordinary case, threedsResult.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"payloom.ConfigurationGetResponse.ConfigurationItem", "ConfigurationItem"},
      {"payloom.ChargeRefundTransaction.SourceTransactionId", "SourceTransactionId"},
      {"payloom.ChargeCreateRequest.PaymentMethodIds", "PaymentMethodIds"},
      {"payloom.ChargeModifyRequest.PaymentMethodIds", "PaymentMethodIds"},
      {"payloom.ChargeSummaryRetrieveResponse.chargeSummary", "chargeSummary"},
      {"payloom.pltype.PaymentMethod.inputType", "inputType"},
      {"payloom.pltype.AttemptDetail.IsPrimaryMethod", "IsPrimaryMethod"},
      {"payloom.pltype.VerificationResult.threeds_result", "threedsResult"},
  };
  for (const auto& [field, json_name] : expected) {
    // The pool finds a field by its message's full name, a dot and the proto name, with the
    // capitals as the schema has them.
    const auto* descriptor = Pool().FindFieldByName(field);
    ASSERT_NE(descriptor, nullptr) << field;
    EXPECT_EQ(descriptor->json_name(), json_name) << field;
  }

  // The table above checks descriptors; this checks that the JSON printer follows them. The C++
  // accessor is all lower case, yet the key keeps its capitals. The value is a string field, so
  // its braces come out as quoted text and not as a nested object.
  payloom::ConfigurationGetResponse response;
  response.set_configurationitem("{}");
  std::string json;
  ASSERT_TRUE(google::protobuf::util::MessageToJsonString(response, &json).ok());
  EXPECT_EQ(json, R"({"ConfigurationItem":"{}"})");
}

// Enum values travel as numbers, so a renumbered member would still parse and silently mean
// something else to the other side. The rows are samples from each enum, and the counts at the end
// cover the larger lists.
TEST(ApiSchema, EnumerationsHaveTheirNumbers) {
  // The enumeration is a full name but the member is a bare one, because FindValueByName searches
  // within a single enum.
  struct Member {
    const char* enumeration;
    const char* name;
    int number;
  };
  const std::vector<Member> expected = {
      {"payloom.pltype.FailureType", "FAILURE_TYPE_HARD", 3},
      {"payloom.pltype.ResponseCategory", "RESPONSE_CATEGORY_CONNECTIVITY", 5},
      {"payloom.pltype.ResponseError", "RESPONSE_ERROR_TIMEOUT", 15},
      {"payloom.pltype.ResponseError", "RESPONSE_ERROR_CVV", 29},
      {"payloom.pltype.Status", "STATUS_DELETED", 90},
      {"payloom.pltype.TransactionType", "TRANSACTION_TYPE_INTERNAL", 99},
      {"payloom.pltype.TermType", "TERM_TYPE_MINUTE", 3},
      {"payloom.pltype.TransactionResult", "TRANSACTION_RESULT_PENDING", 5},
      {"payloom.pltype.RiskLevel", "RISK_LEVEL_SERVERE", 90},
      {"payloom.pltype.ResponseCode", "RESPONSE_CODE_CONN_PAYLOOM", 5010},
      {"payloom.pltype.CountryCode", "COUNTRY_CODE_GLOBAL", 999},
      {"payloom.pltype.CountryCode", "COUNTRY_CODE_AMERICAN_SAMOA", 14},
      {"payloom.pltype.CountryCode", "COUNTRY_CODE_ANDORRA", 16},
      {"payloom.pltype.Language", "LANGUAGE_EN", 38},
      {"payloom.pltype.Language", "LANGUAGE_FR", 48},
      {"payloom.pltype.Language", "LANGUAGE_ZU", 184},
      {"payloom.pltype.Reason.ReasonType", "REASON_INTERNAL_ERROR", 7},
      {"payloom.pltype.FraudFactor.On", "FRAUD_FACTOR_ON_OTHER", 22},
      {"payloom.pltype.FraudFactor.Factor", "FRAUD_FACTOR_OTHER", 6},
  };
  for (const auto& member : expected) {
    SCOPED_TRACE(member.name);
    const auto* enumeration = Pool().FindEnumTypeByName(member.enumeration);
    ASSERT_NE(enumeration, nullptr);
    // The index is the position of declaration, not the number. An enum field that was never set
    // reads as the first member, so holding that member to 0 and to a name ending in INVALID keeps
    // an unset field from passing for a real value.
    EXPECT_EQ(enumeration->value(0)->number(), 0);
    // Only the ending is compared, since each enum puts its own prefix before it.
    EXPECT_TRUE(enumeration->value(0)->name().ends_with("INVALID"));
    const auto* value = enumeration->FindValueByName(member.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->number(), member.number);
  }
  // A member added or dropped without touching the sampled rows shows only in these counts. A
  // count need not be the highest number plus one: CountryCode has 251 values, though
  // COUNTRY_CODE_GLOBAL is 999.
  EXPECT_EQ(Pool().FindEnumTypeByName("payloom.pltype.CountryCode")->value_count(), 251);
  EXPECT_EQ(Pool().FindEnumTypeByName("payloom.pltype.Language")->value_count(), 185);
  EXPECT_EQ(Pool().FindEnumTypeByName("payloom.pltype.ResponseError")->value_count(), 30);
}

// The width matters on the wire: a double would be sent with the tag 1 << 3 | 1 = 0x09 and eight
// bytes, which a reader expecting a float does not take as this field.
TEST(ApiSchema, FraudScoreIsAThirtyTwoBitFloat) {
  payloom::pltype::FraudScore score;
  // 0.5 is exact in binary, 0x3F000000, so the expected bytes involve no rounding. Three of them
  // are zero, which is why the expected string is built with an explicit length: without it, the
  // text would end at the first zero.
  score.set_score(0.5F);
  // Tag 1 with wire type 5 (fixed 32-bit), then 0.5 as a little-endian float.
  EXPECT_EQ(score.SerializeAsString(), std::string("\x0d\x00\x00\x00\x3f", 5));
  EXPECT_EQ(payloom::pltype::FraudScore::descriptor()->FindFieldByName("score")->type(),
            FieldDescriptor::TYPE_FLOAT);
}

TEST(ApiSchema, MethodUpdateRequestKeepsAFieldTwoAsUnknown) {
  const auto* descriptor = payloom::MethodUpdateRequest::descriptor();
  // The two fields are numbers 1 and 3. The gap at 2 is part of the contract, and giving that
  // number to a new field would make the bytes parsed below mean something.
  EXPECT_EQ(descriptor->field_count(), 2);
  EXPECT_EQ(descriptor->FindFieldByNumber(2), nullptr);
  ASSERT_NE(descriptor->FindFieldByNumber(3), nullptr);
  EXPECT_EQ(descriptor->FindFieldByNumber(3)->name(), "payment_method_updates");

  // Field 1 "t", then a length-delimited field 2 holding one byte.
  payloom::MethodUpdateRequest request;
  // The tag 0x0a is 1 << 3 | 2 and 0x12 is 2 << 3 | 2, each followed by a length of 1 and one
  // byte, six in all. The hex escapes end where they should because neither "t" nor "x" is a hex
  // digit.
  ASSERT_TRUE(request.ParseFromString(std::string("\x0a\x01t\x12\x01x", 6)));
  EXPECT_EQ(request.token(), "t");
  // The bytes of field 2 must not end up in field 3, the nearest one the message knows.
  EXPECT_FALSE(request.has_payment_method_updates());
  // Parsing succeeds in spite of the unknown number; the field is set aside in a separate set,
  // which is reached through reflection and not through a generated accessor.
  const auto& unknown = request.GetReflection()->GetUnknownFields(request);
  // The count is asserted first because the next line reads entry 0.
  ASSERT_EQ(unknown.field_count(), 1);
  EXPECT_EQ(unknown.field(0).number(), 2);
  // Unknown fields travel on when the message is sent again.
  EXPECT_EQ(request.SerializeAsString(), std::string("\x0a\x01t\x12\x01x", 6));
}

// Fields that were never set take no bytes, so such a request is a message of length zero. That is
// still a complete request: gRPC frames it with a five-byte prefix that gives the length as 0.
TEST(ApiSchema, DefaultRequestsEncodeToAnEmptyPayload) {
  payloom::ConfigurationListRequest list;
  EXPECT_EQ(list.ByteSizeLong(), 0U);
  payloom::pltype::PaymentMethodSchemaPayPal paypal;
  EXPECT_EQ(paypal.ByteSizeLong(), 0U);
}

// The mapping is the google.api.http option on each method. The table checks it in detail for
// eight procedures, and the loop at the end checks only that the others have one.
TEST(ApiSchema, ProceduresCarryTheirHttpMapping) {
  struct Mapping {
    const char* procedure;
    const char* verb;
    const char* path;
    const char* body;
  };
  // A verb is written as the name of the HttpRule field that holds the path. Names in braces are
  // request fields filled from the URL: ConfigurationDelete takes both kind and id that way. A
  // body of "*" sends every field not bound by the path in the request body.
  const std::vector<Mapping> expected = {
      {"Ping", "post", "/v1/ping", "*"},
      {"ConnectionValidationConfirm", "put", "/v1/connection/validate/{request_id}", "*"},
      {"ConfigurationGet", "post", "/v1/configuration/get", "*"},
      {"ConfigurationDelete", "delete", "/v1/configuration/{kind}/{id}", ""},
      {"SchedulerTrigger", "post", "/v1/scheduler/ontrigger", ""},
      {"ChargeSummaryRetrieve", "get", "/v1/charge/{charge_id}/summary", ""},
      {"MethodUpdate", "put", "/v1/method/{token}", "*"},
      {"TransportKeyRetrieve", "get", "/v1/method/transport-key", ""},
  };
  for (const auto& mapping : expected) {
    SCOPED_TRACE(mapping.procedure);
    const auto* method = Service().FindMethodByName(mapping.procedure);
    ASSERT_NE(method, nullptr);
    // GetExtension returns a default rule when the option is absent, so presence is asserted first
    // to report a missing mapping as such. The extension is known here because annotations.pb.h is
    // included and its code linked in.
    ASSERT_TRUE(method->options().HasExtension(google::api::http));
    const google::api::HttpRule& rule = method->options().GetExtension(google::api::http);
    // The paths sit in a oneof, and reflection returns whichever member is set, or null for none.
    // Its name gives the verb and its value the path, so no switch over the verbs is needed.
    const auto* pattern = rule.GetReflection()->GetOneofFieldDescriptor(
        rule, google::api::HttpRule::descriptor()->FindOneofByName("pattern"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->name(), mapping.verb);
    // GetString fits because the verbs in the table are string fields. The oneof's custom member
    // is a message, and a row using it would have to be read another way.
    EXPECT_EQ(rule.GetReflection()->GetString(rule, pattern), mapping.path);
    EXPECT_EQ(rule.body(), mapping.body);
  }
  // Every procedure is visited here, so one added to the service without an HTTP mapping fails by
  // name even if it has no row above.
  const auto& service = Service();
  for (int i = 0; i < service.method_count(); ++i) {
    EXPECT_TRUE(service.method(i)->options().HasExtension(google::api::http)) << service.method(i)->name();
  }
}

}  // namespace
}  // namespace loom
