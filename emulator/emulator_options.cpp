/*
 * Turns the emulator's command line into an EmulatorOptions in one pass from left to right. Each
 * argument is split into flag and value, looked up in a table and handled by a switch, with
 * helpers checking counts, durations and status codes. The first bad argument ends the pass with
 * an error, while rules about required or paired flags wait until the whole line is read. When a
 * flag is repeated, the last value wins.
 */
#include "emulator_options.h"

#include <charconv>
#include <map>

#include "client/call_error.h"
#include "record/duration_text.h"

namespace loom::emulator {
namespace {

// Accepts only a whole decimal number from 0 to `max`. The end pointer must reach the end of the
// text, so "80x" is refused although 80 parses; empty text and numbers too big for int come back
// as an error code, and "-1" parses but fails the range test.
Expected<int> ParseCount(const std::string& flag, const std::string& text, int max) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
    return Unexpected("invalid value " + text + " for " + flag);
  }
  return value;
}

// A duration such as "50ms" or "1s", not negative.
Expected<std::chrono::nanoseconds> ParseDelay(const std::string& flag, const std::string& text) {
  // "50ms" becomes 50000000 here; "-1s" is refused even if it parses.
  int64_t nanoseconds = 0;
  if (!ParseDurationText(text, nanoseconds) || nanoseconds < 0) {
    return Unexpected("invalid duration " + text + " for " + flag);
  }
  return std::chrono::nanoseconds(nanoseconds);
}

// A status code by its name ("Unavailable") or number ("14").
Expected<int> ParseStatusCode(const std::string& text) {
  // Starts at 1 because 0 is OK in gRPC, which is no failure. Both comparisons are exact, so "14"
  // matches but "014" does not, and names must match in case too.
  for (int code = 1; code <= 16; ++code) {
    if (StatusCodeName(code) == text || std::to_string(code) == text) return code;
  }
  return Unexpected("unknown status code " + text + " for --fail-with");
}

}  // namespace

// Kept by hand beside the parser: a new flag needs a line here, and the default port is written
// here as well as in EmulatorOptions.
std::string EmulatorUsage() {
  return "Usage: loom-emulator --project-id ID --access-token TOKEN [options]\n"
         "\n"
         "A local PayLoom API server on 127.0.0.1 for trying and testing loom.\n"
         "\n"
         "Options:\n"
         "  --port N                  port to listen on (default 9050; 0 picks a free one)\n"
         "  --project-id ID           project ID every call must carry\n"
         "  --access-token TOKEN      access token every call must carry\n"
         "  --data-dir DIR            keep configurations in DIR across restarts\n"
         "  --refuse-apply-after N    refuse every apply after the first N\n"
         "  --refuse-delete-after N   refuse every delete after the first N\n"
         "  --fail-with CODE          fail calls with this status code (name or number)\n"
         "  --fail-after N            with --fail-with: serve the first N calls normally\n"
         "  --ping-reply TEXT         answer every ping with TEXT instead of its own value\n"
         "  --verify-without-detail   answer verifications without a response detail\n"
         "  --verify-failure-type N   answer verifications with failure type number N\n"
         "  --stall-after N           take every call after the first N and never answer it\n"
         "  --fail-get ID             fail every get of the configuration with this ID (Internal)\n"
         "  --stall-get ID            take every get of the configuration with this ID and never answer it\n"
         "  --answer-delay DURATION   hold every answer this long (such as 50ms); other calls go on "
         "meanwhile\n"
         "  --answer-delay-jitter DURATION  add to each answer's delay a random part of up to DURATION, "
         "drawn for "
         "each call\n"
         "  --gzip-answers            compress answers with gzip\n"
         "  --max-connection-age MS   send GOAWAY to each connection MS milliseconds after it opens\n"
         "  --tls-cert FILE           serve TLS with this PEM certificate (and its chain)\n"
         "  --tls-key FILE            the PEM private key of --tls-cert\n"
         "  --help                    show this help\n";
}

Expected<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args) {
  EmulatorOptions options;
  // These record that a flag was given, not that its text is non-empty, so "--project-id="
  // satisfies the check after the loop.
  bool have_project = false;
  bool have_token = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--ping-reply=a=b" gives the value "a=b". An empty value
    // after '=' still counts as given and does not consume the next argument.
    if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag.resize(eq);
    }
    // Parsing goes on after help, so a later unknown flag is still an error.
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    // The switches take no value: written with '=', they fall through to the table, which lacks
    // them, and are reported as unknown.
    if (flag == "--verify-without-detail" && !value) {
      options.verify_without_detail = true;
      continue;
    }
    if (flag == "--gzip-answers" && !value) {
      options.gzip_answers = true;
      continue;
    }
    // The numbers only link each flag to its case in the switch below, so the two must change
    // together; an entry without a case would swallow its value and do nothing.
    static const std::map<std::string, int> kValueFlags = {{"--port", 0},
                                                           {"--project-id", 1},
                                                           {"--access-token", 2},
                                                           {"--data-dir", 3},
                                                           {"--refuse-apply-after", 4},
                                                           {"--fail-with", 5},
                                                           {"--fail-after", 6},
                                                           {"--ping-reply", 7},
                                                           {"--verify-failure-type", 8},
                                                           {"--stall-after", 9},
                                                           {"--tls-cert", 10},
                                                           {"--tls-key", 11},
                                                           {"--refuse-delete-after", 12},
                                                           {"--max-connection-age", 13},
                                                           {"--answer-delay", 14},
                                                           {"--answer-delay-jitter", 15},
                                                           {"--fail-get", 16},
                                                           {"--stall-get", 17}};
    auto known = kValueFlags.find(flag);
    if (known == kValueFlags.end()) return Unexpected("unknown flag " + flag);
    if (!value) {
      if (i + 1 == args.size()) return Unexpected("flag needs a value: " + flag);
      // The next argument is taken as it stands, even when it begins with "--", and the extra step
      // keeps the loop from reading it as a flag.
      value = args[++i];
    }
    switch (known->second) {
      case 0: {
        TRY_ASSIGN(options.port, ParseCount(flag, *value, 65535));
        break;
      }
      case 1:
        options.project_id = *value;
        have_project = true;
        break;
      case 2:
        options.access_token = *value;
        have_token = true;
        break;
      case 3:
        options.data_dir = *value;
        break;
      case 4: {
        // The limit of 1 << 30 (1073741824) fits well within int. Zero is a real setting, refusing
        // from the first apply on, and differs from leaving the flag out, which keeps the optional
        // empty.
        TRY_ASSIGN(options.refuse_apply_after, ParseCount(flag, *value, 1 << 30));
        break;
      }
      case 5: {
        TRY_ASSIGN(options.fail_with, ParseStatusCode(*value));
        break;
      }
      case 6: {
        TRY_ASSIGN(options.fail_after, ParseCount(flag, *value, 1 << 30));
        break;
      }
      case 7:
        options.ping_reply = *value;
        break;
      case 8: {
        TRY_ASSIGN(options.verify_failure_type, ParseCount(flag, *value, 1 << 30));
        break;
      }
      case 9: {
        TRY_ASSIGN(options.stall_after, ParseCount(flag, *value, 1 << 30));
        break;
      }
      case 10:
        options.tls_cert = *value;
        break;
      case 11:
        options.tls_key = *value;
        break;
      case 12: {
        TRY_ASSIGN(options.refuse_delete_after, ParseCount(flag, *value, 1 << 30));
        break;
      }
      case 13: {
        TRY_ASSIGN(options.max_connection_age_ms, ParseCount(flag, *value, 1 << 30));
        // ParseCount lets 0 through, so it is turned away here; the smallest age accepted is 1
        // millisecond.
        if (*options.max_connection_age_ms == 0)
          return Unexpected("invalid value " + *value + " for " + flag);
        break;
      }
      case 14: {
        TRY_ASSIGN(options.answer_delay, ParseDelay(flag, *value));
        break;
      }
      case 15: {
        TRY_ASSIGN(options.answer_delay_jitter, ParseDelay(flag, *value));
        break;
      }
      case 16:
        options.fail_get = *value;
        break;
      case 17:
        options.stall_get = *value;
        break;
    }
  }
  // Comes before the required flags are checked, so that "--help" works alone.
  if (options.help) return options;
  if (!have_project) return Unexpected(std::string("--project-id is required"));
  if (!have_token) return Unexpected(std::string("--access-token is required"));
  // Differs only when exactly one of the two is set: both give TLS, neither gives plaintext.
  if (options.tls_cert.empty() != options.tls_key.empty()) {
    return Unexpected(std::string("--tls-cert and --tls-key go together"));
  }
  return options;
}

}  // namespace loom::emulator
