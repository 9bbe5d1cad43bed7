#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "util/expected.h"

namespace loom::emulator {

/// How the emulator was started.
struct EmulatorOptions {
  /// Port on 127.0.0.1; 0 picks a free one.
  int port = 9050;
  /// The credentials every call must carry.
  std::string project_id;
  std::string access_token;
  /// Where configurations are kept across restarts; empty keeps them in memory.
  std::string data_dir;
  /// Apply calls after the first N answer success false.
  std::optional<int> refuse_apply_after;
  /// Delete calls after the first N answer success false.
  std::optional<int> refuse_delete_after;
  /// Calls after the first `fail_after` fail with this status code.
  std::optional<int> fail_with;
  int fail_after = 0;
  /// Ping calls answer this value instead of echoing theirs.
  std::optional<std::string> ping_reply;
  /// Verification answers carry no response detail.
  bool verify_without_detail = false;
  /// Verification answers carry this failure type number.
  std::optional<int> verify_failure_type;
  /// Calls after the first N are taken and never answered, until the client
  /// gives up on them.
  std::optional<int> stall_after;
  /// Every answer is held this long, plus a random part of up to
  /// `answer_delay_jitter` drawn for each call, before it is sent.
  std::chrono::nanoseconds answer_delay{0};
  std::chrono::nanoseconds answer_delay_jitter{0};
  /// Gets of the configuration with this ID fail with Internal.
  std::optional<std::string> fail_get;
  /// Gets of the configuration with this ID are taken and never answered.
  std::optional<std::string> stall_get;
  /// PEM files of the certificate (with its chain) and private key to serve
  /// TLS with; both empty for plaintext.
  std::string tls_cert;
  std::string tls_key;
  /// Each connection is sent GOAWAY this many milliseconds after it opens,
  /// and closed once its calls are answered (at most a grace period later),
  /// as a server with a maximum connection age or a load balancer does.
  std::optional<int> max_connection_age_ms;
  /// Answers are compressed with gzip (for clients that accept it).
  bool gzip_answers = false;
  /// Print the usage and stop.
  bool help = false;
};

/// The usage text of loom-emulator.
std::string EmulatorUsage();

/// Reads the command line (program name excluded).
Expected<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args);

}  // namespace loom::emulator
