// Writes a corpus of mixed-kind configuration documents for the validate
// benchmark: connectors of several libraries with Base64 credentials, pools,
// policies, schedulers and Slack integrations, 0.5 to 1.5 KB each, spread over
// nested folders, one in fifty invalid.
//
//   bench_validate_corpus DIR COUNT

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "json/base64.h"

namespace {

std::string Envelope(const std::string& kind, const std::string& name, const std::string& spec, int n) {
  return "{\n  \"kind\": \"" + kind + "\",\n  \"metadata\": {\n    \"projectId\": \"proj-" +
         std::to_string(n % 7) + "\",\n    \"name\": \"" + name +
         "\",\n    \"displayName\": \"Benchmark document " + std::to_string(n) +
         "\",\n    \"description\": \"A generated document used to measure how fast documents are "
         "validated\",\n"
         "    \"annotations\": {\"team\": \"payments\", \"owner\": \"ops\"},\n    \"labels\": {\"env\": "
         "\"test\"},\n"
         "    \"disabled\": false\n  },\n  \"specVersion\": \"v1\",\n  \"selector\": {\n    \"priority\": "
         "50,\n"
         "    \"expressions\": [\n      {\"key\": \"charge.amount.currency\", \"operator\": \"In\", "
         "\"conversion\": \"\", "
         "\"values\": [\"GBP\", \"EUR\"]},\n      {\"key\": \"charge.label.tier\", \"operator\": \"Equal\", "
         "\"conversion\": \"\", "
         "\"values\": [\"gold\"]}\n    ]\n  },\n  \"spec\": " +
         spec + "\n}\n";
}

std::string Connector(const std::string& library, const std::string& credentials) {
  return "{\"library\": \"" + library + "\", \"configuration\": \"" + loom::Base64Encode(credentials) + "\"}";
}

std::string Document(int n) {
  std::string name = "doc-" + std::to_string(n);
  bool invalid = n % 50 == 49;
  switch (n % 8) {
    case 0:
      return Envelope("Connector", name,
                      Connector("stripe", invalid ? "{\"apiKey\": \"\"}"
                                                  : "{\"apiKey\": \"sk_test_4eC39HqLyjWDarjtT1zdp7dc\"}"),
                      n);
    case 1:
      return Envelope("Connector", name,
                      Connector("braintree",
                                "{\"publicKey\": \"pk-123\", \"privateKey\": \"secret-456\", \"merchantID\": "
                                "\"merchant\", \"merchantAccountID\": \"acc\", \"currency\": \"GBP\", "
                                "\"environment\": \"sandbox\"}"),
                      n);
    case 2:
      return Envelope("Connector", name,
                      Connector("sandbox", "{\"mode\": \"dynamic\", \"transactionIDPrefix\": \"bench\"}"), n);
    case 3:
      return Envelope(
          "ConnectorPool", name,
          std::string("{\"restriction\": \"unrestricted\", \"connectors\": [{\"connectorId\": \"stripe-1\", "
                      "\"priority\": 1, \"weighting\": ") +
              (invalid ? "1001" : "500") +
              ", \"uses\": 0}, {\"connectorId\": \"braintree-1\", \"priority\": 2, \"weighting\": 500, "
              "\"uses\": 0}]}",
          n);
    case 4:
      return Envelope("PolicyFraud", name,
                      "{\"connectorIDs\": [\"maxmind-1\", \"kount-1\"], \"checkTime\": \"preauth-first\", "
                      "\"checkType\": \"all\"}",
                      n);
    case 5:
      return Envelope(
          "SchedulerSequential", name,
          "{\"schedules\": {\"0\": {\"attemptConfig\": {\"poolType\": \"single\", \"methodSelector\": "
          "\"primary\", \"connectorLimit\": 3, \"methodLimit\": 2, \"cascadeDelay\": 0, "
          "\"overridePoolConnectorIDs\": []}, \"timeDelay\": 3600000000000, \"timeDelayOrigin\": "
          "\"initialisation\", \"timeDelaySync\": \"None\", \"timeSyncHour\": 9, \"timeSyncZone\": "
          "\"UTC\"}}}",
          n);
    case 6:
      return Envelope(
          "Integration.Slack", name,
          "{\"accessToken\": \"xoxb-123\", \"scopes\": [\"chat:write\"], \"teamName\": \"Payments\", "
          "\"teamID\": \"T123\", \"webhook\": {\"url\": \"https://hooks.example.com/x\", \"channel\": "
          "\"#payments\", \"configurationUrl\": \"https://example.com/c\"}, \"transactionNotifications\": "
          "true}",
          n);
    default:
      return Envelope("PolicyMethodVerify", name,
                      "{\"verifyMethodOnTokenization\": true, \"amount\": 100, \"amountCurrency\": \"GBP\", "
                      "\"connectorID\": \"stripe-1\"}",
                      n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  int count = std::atoi(argv[2]);
  for (int n = 0; n < count; ++n) {
    std::filesystem::path dir =
        root / ("group-" + std::to_string(n % 10)) / ("batch-" + std::to_string(n / 1000));
    if (n % 1000 < 10) std::filesystem::create_directories(dir);
    std::ofstream(dir / ("doc-" + std::to_string(n) + ".json")) << Document(n);
  }
  return 0;
}
