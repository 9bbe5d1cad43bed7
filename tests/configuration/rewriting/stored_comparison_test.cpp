/*
 * Compares a stored configuration with a local one and checks the two texts, before and after,
 * that the comparison shows. Both sides appear in indented clean form with connector payloads
 * decoded, and secrets give way to masks that tell only whether they changed. Small builders put
 * recognisable secret strings into braintree, stripe, paysafe and Slack documents; Compare unwraps
 * the result, and ExpectNoSecret searches both texts for those strings. Further tests cover a side
 * that is not stored, one that cannot be read, and a configuration that is removed.
 */
#include "configuration/rewriting/stored_comparison.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "configuration/initialise.h"
#include "json/base64.h"

namespace loom {
namespace {

// Values no other text of the fixtures contains, so that finding one in the
// output is finding a leak.
constexpr std::string_view kOldKey = "SECRET-OLD-9f2c";
// Stands against kOldKey where a case needs the private key or token to change.
constexpr std::string_view kNewKey = "SECRET-NEW-4b7e";
// In the braintree fixtures this one is the same on both sides, so a case can change one secret
// while another stays unchanged.
constexpr std::string_view kPublicKey = "SECRET-PUB-1d3a";

// A braintree connector around the payload `credentials` (JSON text), in the
// layout given: compact, or with keys reordered and spread over lines as a
// person might write it.
std::string Braintree(const std::string& credentials, bool reordered = false) {
  // Encoded before the layout is chosen, so both layouts carry identical payload bytes and differ
  // only in the document around them.
  const std::string payload = Base64Encode(credentials);
  if (reordered) {
    return "{\"spec\": {\"configuration\": \"" + payload +
           "\", \"library\": \"braintree\"},\n \"kind\": \"Connector\", \"specVersion\": \"v1\",\n"
           " \"metadata\": {\"name\": \"bt\", \"description\": \"cards \\u003c EU\"}}\n";
  }
  return R"({"kind":"Connector","metadata":{"name":"bt","description":"cards < EU"},"specVersion":"v1",)"
         R"("spec":{"library":"braintree","configuration":")" +
         payload + R"("}})";
}

// Leaves out merchantAccountID, which the shown form then has to supply as an empty string. The
// values are spliced in without escaping, so they must not contain quotes or backslashes.
std::string BraintreeCredentials(std::string_view private_key, std::string_view environment = "sandbox") {
  return R"({"publicKey":")" + std::string(kPublicKey) + R"(","privateKey":")" + std::string(private_key) +
         R"(","merchantID":"m1","currency":"EUR","environment":")" + std::string(environment) + R"("})";
}

// The braintree connector as shown, with the given masks and environment.
std::string ShownBraintree(std::string_view public_key, std::string_view private_key,
                           std::string_view environment = "sandbox") {
  // The masks are given without their quotes, which the template adds. An absent secret is shown
  // as a bare null and cannot be expressed here, so tests for that case search for the single
  // member instead. Unlike the output of Clean, the text ends with a newline.
  return R"({
  "kind": "Connector",
  "metadata": {
    "projectId": "",
    "name": "bt",
    "displayName": "",
    "description": "cards \u003c EU",
    "annotations": null,
    "labels": null,
    "disabled": false
  },
  "specVersion": "v1",
  "selector": {
    "priority": 0,
    "expressions": null
  },
  "spec": {
    "library": "braintree",
    "configuration": {
      "publicKey": ")" +
         std::string(public_key) + R"(",
      "privateKey": ")" +
         std::string(private_key) + R"(",
      "merchantID": "m1",
      "merchantAccountID": "",
      "currency": "EUR",
      "environment": ")" +
         std::string(environment) + R"("
    }
  }
}
)";
}

// A kind without any secret, so its comparison rests on the clean form alone. The timeout does not
// fit in 32 bits and must still be shown digit for digit.
std::string Policy(int attempts) {
  return R"({"kind":"PolicyChargeExpiry","metadata":{"name":"exp"},"specVersion":"v1",)"
         R"("spec":{"timeout":60000000000,"attempts":)" +
         std::to_string(attempts) + "}}";
}

class StoredComparisonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Initialise(); }

  // Turns the optional string into the optional view that CompareWithStored takes. The view points
  // into the caller's argument, which outlives this call even when it is a temporary. On failure
  // the test is marked failed and an empty comparison comes back, so callers can go on to read its
  // fields without dereferencing an error.
  static StoredComparison Compare(const std::optional<std::string>& stored, const std::string& local) {
    std::optional<std::string_view> view;
    if (stored) view = *stored;
    Expected<StoredComparison> comparison = CompareWithStored(view, local);
    // The streamed message is evaluated only when the check fails, so error() is not asked of a
    // successful result.
    EXPECT_TRUE(comparison) << comparison.error().message;
    return comparison ? *comparison : StoredComparison{};
  }

  // Searches for all three secrets whichever of them the case used, so a caller need not say which
  // ones went in.
  static void ExpectNoSecret(const StoredComparison& comparison) {
    for (std::string_view secret : {kOldKey, kNewKey, kPublicKey}) {
      EXPECT_EQ(comparison.before.find(secret), std::string::npos) << comparison.before;
      EXPECT_EQ(comparison.after.find(secret), std::string::npos) << comparison.after;
    }
  }
};

TEST_F(StoredComparisonTest, LayoutKeyOrderAndEscapesAreNoChange) {
  StoredComparison comparison =
      Compare(Braintree(BraintreeCredentials(kOldKey)), Braintree(BraintreeCredentials(kOldKey), true));
  // `stored` tells whether there was a stored side at all; Differs() tells whether the two shown
  // texts are unequal.
  EXPECT_TRUE(comparison.stored);
  EXPECT_FALSE(comparison.Differs());
  EXPECT_EQ(comparison.after, ShownBraintree("(secret: unchanged)", "(secret: unchanged)"));
  EXPECT_EQ(comparison.before, comparison.after);
}

// Expects the complete texts, so a wrong mask and a lost or misplaced field both fail.
TEST_F(StoredComparisonTest, CredentialFieldsShowWithSecretsMasked) {
  struct Case {
    const char* name;
    std::string stored_credentials;
    std::string local_credentials;
    std::string before;
    std::string after;
  };
  // A changed secret reads "(secret)" before and "(secret: changed)" after. The masks have to
  // differ, because otherwise two documents that differ in a secret alone would show equal texts
  // and Differs() would be false. In the last case substr(1) cuts the opening brace so that the
  // extra key can go in front; its value is kNewKey, so the leak check covers dropped keys too.
  const std::vector<Case> cases = {
      {"plain field changes, secrets kept", BraintreeCredentials(kOldKey),
       BraintreeCredentials(kOldKey, "production"),
       ShownBraintree("(secret: unchanged)", "(secret: unchanged)"),
       ShownBraintree("(secret: unchanged)", "(secret: unchanged)", "production")},
      {"one secret changes", BraintreeCredentials(kOldKey), BraintreeCredentials(kNewKey),
       ShownBraintree("(secret: unchanged)", "(secret)"),
       ShownBraintree("(secret: unchanged)", "(secret: changed)")},
      // Unknown keys are dropped as cleaning drops them; only the record counts.
      {"unknown key in the stored payload",
       R"({"extra":")" + std::string(kNewKey) + R"(",)" + BraintreeCredentials(kOldKey).substr(1),
       BraintreeCredentials(kOldKey), ShownBraintree("(secret: unchanged)", "(secret: unchanged)"),
       ShownBraintree("(secret: unchanged)", "(secret: unchanged)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredComparison comparison = Compare(Braintree(c.stored_credentials), Braintree(c.local_credentials));
    EXPECT_EQ(comparison.before, c.before);
    EXPECT_EQ(comparison.after, c.after);
    // The expected flag is derived from the expected texts: a difference is reported exactly when
    // a reader can see one.
    EXPECT_EQ(comparison.Differs(), c.before != c.after);
    ExpectNoSecret(comparison);
  }
}

// An absent secret is shown as null and not as a mask, so its coming or going is visible while its
// value is not.
TEST_F(StoredComparisonTest, ASecretAddedOrDroppedIsChanged) {
  // The usual credentials without the privateKey member; the public key and the other fields stay
  // equal, so only one secret is in play.
  const std::string without_private = R"({"publicKey":")" + std::string(kPublicKey) +
                                      R"(","merchantID":"m1","currency":"EUR","environment":"sandbox"})";
  StoredComparison added = Compare(Braintree(without_private), Braintree(BraintreeCredentials(kNewKey)));
  EXPECT_NE(added.before.find("\"privateKey\": null,"), std::string::npos) << added.before;
  EXPECT_NE(added.after.find("\"privateKey\": \"(secret: changed)\","), std::string::npos) << added.after;
  ExpectNoSecret(added);

  // The opposite direction: the stored value has no counterpart, so it gets the plain "(secret)"
  // and the local side shows null.
  StoredComparison dropped = Compare(Braintree(BraintreeCredentials(kOldKey)), Braintree(without_private));
  EXPECT_NE(dropped.before.find("\"privateKey\": \"(secret)\","), std::string::npos) << dropped.before;
  EXPECT_NE(dropped.after.find("\"privateKey\": null,"), std::string::npos) << dropped.after;
  ExpectNoSecret(dropped);
}

TEST_F(StoredComparisonTest, APayloadThatDecodesOnOneSideOnlyIsOpaqueOnBoth) {
  // The closing brace is missing: the text is valid Base64 around invalid JSON. It holds kOldKey,
  // so showing the raw payload, or quoting it, would trip the leak check.
  const std::string broken = Braintree(std::string("{\"privateKey\":\"") + std::string(kOldKey) + "\"");
  // Decodes without trouble, yet has to be hidden as well when the other side is opaque, since
  // there are no fields to pair its own with.
  const std::string good = Braintree(BraintreeCredentials(kNewKey));
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string local;
    std::string before_payload;
    std::string after_payload;
  };
  // Two opaque payloads can still be compared as bytes, which is why the third case may say
  // "unchanged". With nothing stored, the local payload counts as changed.
  const std::vector<Case> cases = {
      {"stored does not decode", broken, good, "(credentials)", "(credentials: changed)"},
      {"local does not decode", good, broken, "(credentials)", "(credentials: changed)"},
      {"neither decodes, same bytes", broken, broken, "(credentials: unchanged)", "(credentials: unchanged)"},
      {"not stored, local does not decode", std::nullopt, broken, "", "(credentials: changed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredComparison comparison = Compare(c.stored, c.local);
    // With no stored side the before text is empty, so there is no payload to look for and
    // `before_payload` goes unread.
    if (c.stored) {
      EXPECT_NE(comparison.before.find("\"configuration\": \"" + c.before_payload + "\"\n"),
                std::string::npos)
          << comparison.before;
    }
    // The search includes both quotes and the line end. That proves the value is one string and
    // not a decoded object, and it keeps "(credentials)" from matching a longer mask.
    EXPECT_NE(comparison.after.find("\"configuration\": \"" + c.after_payload + "\"\n"), std::string::npos)
        << comparison.after;
    ExpectNoSecret(comparison);
  }
}

// Here stripe's apiKey and braintree's publicKey hold the same text. Calling them unchanged would
// be wrong, so the stored one must read "(secret)" and the local one "(secret: changed)".
TEST_F(StoredComparisonTest, SecretsOfAnotherLibraryAreNeverUnchanged) {
  // The same secret text under another library is another credential.
  const std::string stripe = R"({"kind":"Connector","metadata":{"name":"bt"},"specVersion":"v1",)"
                             R"("spec":{"library":"stripe","configuration":")" +
                             Base64Encode(R"({"apiKey":")" + std::string(kPublicKey) + R"("})") + R"("}})";
  StoredComparison comparison = Compare(stripe, Braintree(BraintreeCredentials(kOldKey)));
  EXPECT_NE(comparison.before.find("\"apiKey\": \"(secret)\""), std::string::npos) << comparison.before;
  EXPECT_NE(comparison.after.find("\"publicKey\": \"(secret: changed)\","), std::string::npos);
  ExpectNoSecret(comparison);
}

// The two sides have different numbers of secrets, and those present on both must still be matched
// with each other.
TEST_F(StoredComparisonTest, SecretsInOptionalPartsArePairedByPlace) {
  // Only the stored paysafe connector has Apple Pay, whose keys come last in
  // the library's list of secure fields.
  const std::string base =
      R"("accountID":"a","apiUsername":"u","apiPassword":")" + std::string(kOldKey) +
      R"(","environment":"TEST","currency":"EUR","useVault":false,"singleUseTokenPassword":"t")";
  // Starts with a comma because it is appended to `base` inside one pair of braces.
  const std::string apple = R"(,"applePay":{"appleMerchantPrivateKey":")" + std::string(kNewKey) +
                            R"(","appleMerchantCertificate":")" + std::string(kPublicKey) + R"("})";
  auto paysafe = [](const std::string& credentials) {
    return R"({"kind":"Connector","metadata":{"name":"ps"},"specVersion":"v1",)"
           R"("spec":{"library":"paysafe","configuration":")" +
           Base64Encode(credentials) + R"("}})";
  };
  // apiPassword has the same value on both sides and must be "unchanged" in both texts, although
  // the Apple Pay keys exist only before. Those have no counterpart and read "(secret)", and the
  // missing part alone makes the sides differ.
  StoredComparison comparison = Compare(paysafe("{" + base + apple + "}"), paysafe("{" + base + "}"));
  EXPECT_NE(comparison.before.find("\"apiPassword\": \"(secret: unchanged)\""), std::string::npos);
  EXPECT_NE(comparison.after.find("\"apiPassword\": \"(secret: unchanged)\""), std::string::npos);
  EXPECT_NE(comparison.before.find("\"appleMerchantPrivateKey\": \"(secret)\""), std::string::npos)
      << comparison.before;
  EXPECT_TRUE(comparison.Differs());
  ExpectNoSecret(comparison);
}

// The token of this kind sits directly in the spec as plain JSON and not in a Base64 payload, so
// it takes another route to the same masks.
TEST_F(StoredComparisonTest, AKindsSecureFieldIsMaskedAsCredentialFieldsAre) {
  auto slack = [](std::string_view token, std::string_view team) {
    return R"({"kind":"Integration.Slack","metadata":{"name":"chat"},"specVersion":"v1",)"
           R"("spec":{"accessToken":")" +
           std::string(token) + R"(","teamName":")" + std::string(team) + R"(","teamID":"T1"}})";
  };
  // Members that the input leaves out, such as scopes and webhook, are shown as null.
  auto shown = [](std::string_view token, std::string_view team) {
    return R"({
  "kind": "Integration.Slack",
  "metadata": {
    "projectId": "",
    "name": "chat",
    "displayName": "",
    "description": "",
    "annotations": null,
    "labels": null,
    "disabled": false
  },
  "specVersion": "v1",
  "selector": {
    "priority": 0,
    "expressions": null
  },
  "spec": {
    "accessToken": ")" +
           std::string(token) + R"(",
    "scopes": null,
    "teamName": ")" +
           std::string(team) + R"(",
    "teamID": "T1",
    "webhook": null,
    "transactionNotifications": null
  }
}
)";
  };
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string local;
    std::string before;
    std::string after;
  };
  // In the first case the team differs while the token does not: the mask must stay "unchanged" on
  // both sides even though the document as a whole changed.
  const std::vector<Case> cases = {
      {"same token, other team", slack(kOldKey, "a"), slack(kOldKey, "b"), shown("(secret: unchanged)", "a"),
       shown("(secret: unchanged)", "b")},
      {"token changes", slack(kOldKey, "a"), slack(kNewKey, "a"), shown("(secret)", "a"),
       shown("(secret: changed)", "a")},
      {"not stored", std::nullopt, slack(kNewKey, "a"), "", shown("(secret: changed)", "a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredComparison comparison = Compare(c.stored, c.local);
    EXPECT_EQ(comparison.before, c.before);
    EXPECT_EQ(comparison.after, c.after);
    ExpectNoSecret(comparison);
  }
}

// There is no earlier value to compare with, so each secret counts as changed and the before text
// is empty, not a document of empty fields.
TEST_F(StoredComparisonTest, NotStoredIsAllNew) {
  StoredComparison comparison = Compare(std::nullopt, Braintree(BraintreeCredentials(kNewKey)));
  EXPECT_FALSE(comparison.stored);
  EXPECT_TRUE(comparison.Differs());
  EXPECT_EQ(comparison.before, "");
  EXPECT_EQ(comparison.after, ShownBraintree("(secret: changed)", "(secret: changed)"));
}

// The input has no selector and hardly any metadata. The shown text fills both in, so two
// documents are compared by their clean form and not by what was typed.
TEST_F(StoredComparisonTest, OtherKindsCompareTheirCleanForm) {
  EXPECT_FALSE(Compare(Policy(2), Policy(2)).Differs());
  StoredComparison changed = Compare(Policy(2), Policy(3));
  EXPECT_TRUE(changed.Differs());
  EXPECT_EQ(changed.after,
            "{\n  \"kind\": \"PolicyChargeExpiry\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
            "    \"name\": \"exp\",\n    \"displayName\": \"\",\n    \"description\": \"\",\n"
            "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
            "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 0,\n    \"expressions\": null\n"
            "  },\n  \"spec\": {\n    \"timeout\": 60000000000,\n    \"attempts\": 3\n  }\n}\n");
}

// Unreadable input on either side is an error and not a difference. The stored texts are no JSON,
// two values in a row, and a kind that does not exist.
TEST_F(StoredComparisonTest, ASideThatIsNoDocumentFails) {
  const std::string local = Policy(2);
  for (const std::string stored : {"not json", "{} {}", R"({"kind":"NoSuchKind","specVersion":"v1"})"}) {
    Expected<StoredComparison> comparison = CompareWithStored(std::string_view(stored), local);
    EXPECT_FALSE(comparison) << stored;
  }
  // The local document is read even when nothing is stored, so its syntax error is still found.
  EXPECT_FALSE(CompareWithStored(std::nullopt, "[1"));
}

// A deleted configuration shows as a stored side does against a document
// that drops it all: every secret as "(secret)", an opaque payload as
// "(credentials)", and nothing after it.
TEST_F(StoredComparisonTest, ARemovedConfigurationShowsItsStoredSideMasked) {
  // Nothing is left to compare with, so neither "unchanged" nor "changed" may appear in these
  // texts, not even for an opaque payload.
  const struct {
    const char* name;
    std::string stored;
    std::string before;
  } cases[] = {
      {"credentials that decode", Braintree(BraintreeCredentials(kOldKey)),
       ShownBraintree("(secret)", "(secret)")},
      {"credentials that do not decode",
       Braintree(std::string("{\"privateKey\":\"") + std::string(kOldKey) + "\""),
       "{\n  \"kind\": \"Connector\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
       "    \"name\": \"bt\",\n    \"displayName\": \"\",\n    \"description\": \"cards \\u003c EU\",\n"
       "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
       "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 0,\n    \"expressions\": null\n"
       "  },\n  \"spec\": {\n    \"library\": \"braintree\",\n    \"configuration\": \"(credentials)\"\n"
       "  }\n}\n"},
      {"a kind's own secret",
       R"({"kind":"Integration.Slack","metadata":{"name":"chat"},"specVersion":"v1",)"
       R"("spec":{"accessToken":")" +
           std::string(kOldKey) + R"(","teamName":"a","teamID":"T1"}})",
       "{\n  \"kind\": \"Integration.Slack\",\n  \"metadata\": {\n    \"projectId\": \"\",\n"
       "    \"name\": \"chat\",\n    \"displayName\": \"\",\n    \"description\": \"\",\n"
       "    \"annotations\": null,\n    \"labels\": null,\n    \"disabled\": false\n  },\n"
       "  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": 0,\n    \"expressions\": null\n"
       "  },\n  \"spec\": {\n    \"accessToken\": \"(secret)\",\n    \"scopes\": null,\n"
       "    \"teamName\": \"a\",\n    \"teamID\": \"T1\",\n    \"webhook\": null,\n"
       "    \"transactionNotifications\": null\n  }\n}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Expected<StoredComparison> removed = CompareRemoved(c.stored);
    ASSERT_TRUE(removed) << removed.error().message;
    // Differs() holds because the stored text is never empty here while the after text is.
    EXPECT_TRUE(removed->stored);
    EXPECT_TRUE(removed->Differs());
    EXPECT_EQ(removed->before, c.before);
    EXPECT_EQ(removed->after, "");
    ExpectNoSecret(*removed);
  }
  // A stored document that cannot be read fails here just as it does in a comparison with a local
  // one.
  EXPECT_FALSE(CompareRemoved("not json"));
  EXPECT_FALSE(CompareRemoved(R"({"kind":"NoSuchKind","specVersion":"v1"})"));
}

}  // namespace
}  // namespace loom
