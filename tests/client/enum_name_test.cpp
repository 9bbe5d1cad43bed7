#include "client/enum_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api.pb.h"

namespace loom {
namespace {

TEST(EnumName, ShowsTheMemberNameOrTheNumber) {
  struct Case {
    const google::protobuf::EnumDescriptor* enumeration;
    int value;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {payloom::pltype::FailureType_descriptor(), 0, "FAILURE_TYPE_INVALID"},
      {payloom::pltype::FailureType_descriptor(), 2, "FAILURE_TYPE_SOFT"},
      {payloom::pltype::ResponseError_descriptor(), 42, "42"},
      {payloom::pltype::ResponseError_descriptor(), -7, "-7"},
      {payloom::pltype::TermType_descriptor(), 2, "2"},  // a gap between declared members
      {payloom::pltype::RiskLevel_descriptor(), 90, "RISK_LEVEL_SERVERE"},
      {payloom::pltype::Language_descriptor(), 185, "185"},
      {payloom::pltype::Reason_ReasonType_descriptor(), 2, "REASON_FRAUD"},
      {payloom::pltype::FraudFactor_Factor_descriptor(), 1, "FRAUD_FACTOR_VERIFICATION"},
      {nullptr, 5, "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnumName(c.enumeration, c.value), c.shown) << c.value;
  }
}

// A response detail as a server sends it, including a category this build does
// not know yet, displays each classification the way the verify report does.
TEST(EnumName, ShowsTheClassificationsOfAReceivedResponseDetail) {
  payloom::ConnectionValidateResponse sent;
  sent.set_request_id("req-1");
  auto* detail = sent.mutable_response();
  detail->set_failure_type(payloom::pltype::FAILURE_TYPE_HARD);
  detail->set_category(static_cast<payloom::pltype::ResponseCategory>(42));
  detail->set_error_type(payloom::pltype::RESPONSE_ERROR_TIMEOUT);

  payloom::ConnectionValidateResponse received;
  ASSERT_TRUE(received.ParseFromString(sent.SerializeAsString()));
  ASSERT_TRUE(received.has_response());
  const auto& got = received.response();
  EXPECT_EQ(EnumName(payloom::pltype::FailureType_descriptor(), got.failure_type()), "FAILURE_TYPE_HARD");
  EXPECT_EQ(EnumName(payloom::pltype::ResponseCategory_descriptor(), got.category()), "42");
  EXPECT_EQ(EnumName(payloom::pltype::ResponseError_descriptor(), got.error_type()),
            "RESPONSE_ERROR_TIMEOUT");
}

}  // namespace
}  // namespace loom
