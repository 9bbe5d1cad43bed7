/*
 * Answers the PayLoom calls of one project from a ConfigStore, with failures, refusals and delays
 * that a ServiceScript asks for. Each procedure takes the same path: Stalled may hold the call for
 * good, an AnswerDelay is set up, mutex_ is taken, and Admit counts the call and checks its
 * credentials before the store is touched. That order matters, since the waits at either end
 * happen without the lock while the plain counters and the store are used under it. Trouble with
 * the call or the store ends in a gRPC error status, whereas a declined apply or delete is an OK
 * status whose response says success false.
 */
#include "emulator_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "document_check.h"
#include "utf8_text.h"
#include "util/utf8.h"

namespace loom::emulator {
namespace {

// gRPC carries metadata keys in lower case and the lookup compares them exactly, so these must
// stay lower case.
constexpr const char* kProjectIDKey = "loom-project-id";
constexpr const char* kAccessTokenKey = "loom-access-token";

// The single value of a metadata key, or nothing when the call lacks it.
std::optional<std::string> MetadataValue(const grpc::ServerContext& context, const char* key) {
  const auto& metadata = context.client_metadata();
  // The metadata is a multimap: when a client sends a key twice, find yields one of the entries
  // and the others are ignored.
  auto it = metadata.find(key);
  if (it == metadata.end()) return std::nullopt;
  // The value is a view with a length and no promised terminator, so it is copied by size.
  return std::string(it->second.data(), it->second.size());
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Used both as the message of a NOT_FOUND status and as a response field in ConfigurationDelete,
// so the kind and ID echoed from the request go through ValidUtf8 first.
std::string NotFoundText(const std::string& kind, const std::string& id) {
  return ValidUtf8("no configuration of kind " + Quoted(kind) + " with ID " + Quoted(id));
}

// The status a held call ends with; the client has stopped waiting for it.
grpc::Status Abandoned() { return grpc::Status(grpc::StatusCode::CANCELLED, "call abandoned by the client"); }

// A store that cannot be read or written fails the call, with its reason.
grpc::Status StoreFailure(const Error& error) {
  return grpc::Status(grpc::StatusCode::INTERNAL, ValidUtf8(error.message));
}

}  // namespace

EmulatorService::EmulatorService(std::string project_id, std::string access_token, ConfigStore store,
                                 ServiceScript script)
    : project_id_(std::move(project_id)),
      access_token_(std::move(access_token)),
      script_(script),
      store_(std::move(store)) {}

grpc::Status EmulatorService::Admit(const grpc::ServerContext& context) {
  // Counted before any check, so calls turned away for their credentials also use up the
  // `fail_after` allowance. The counter is a plain int and relies on the caller holding mutex_.
  ++calls_;
  // With `fail_after` 2 the third call is the first to fail; with the default 0 the very first one
  // does. The scripted failure comes before the credential checks and so hides their result.
  if (script_.fail_with && calls_ > script_.fail_after) {
    return grpc::Status(static_cast<grpc::StatusCode>(*script_.fail_with), "failure scripted by --fail-with");
  }
  std::optional<std::string> project_id = MetadataValue(context, kProjectIDKey);
  if (!project_id) return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "missing loom-project-id metadata");
  std::optional<std::string> access_token = MetadataValue(context, kAccessTokenKey);
  if (!access_token)
    return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "missing loom-access-token metadata");
  if (*project_id != project_id_)
    return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "unknown project ID");
  if (*access_token != access_token_)
    return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "invalid access token");
  return grpc::Status::OK;
}

bool EmulatorService::Stalled(const grpc::ServerContext& context) {
  // Calls are counted only when the script sets a limit: with `stall_after` 2, the first two raise
  // received_ to 1 and 2 and go on, and the third is held. The counter is atomic because calls get
  // here side by side without mutex_. A held call never reaches Admit, so it is missing from
  // calls_ and its credentials are not looked at.
  if (!script_.stall_after || ++received_ <= *script_.stall_after) return false;
  // The client's deadline, or the server's shutdown, cancels the call.
  while (!context.IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

bool EmulatorService::StalledGet(const grpc::ServerContext& context, const std::string& id) {
  // The ID alone decides, whatever the kind, and whether or not such a configuration is stored.
  if (!script_.stall_get || *script_.stall_get != id) return false;
  while (!context.IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

void EmulatorService::HoldAnswer(const grpc::ServerContext& context) const {
  std::chrono::nanoseconds delay = script_.answer_delay;
  if (script_.answer_delay_jitter > std::chrono::nanoseconds::zero()) {
    // One generator for each thread, because answers are held without mutex_ and a shared
    // generator would need a lock of its own.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Both ends of the range can be drawn: a delay of 20 ms with a jitter of 10 ms holds the
    // answer for 20 to 30 ms.
    delay += std::chrono::nanoseconds(
        std::uniform_int_distribution<int64_t>(0, script_.answer_delay_jitter.count())(random));
  }
  if (delay <= std::chrono::nanoseconds::zero()) return;
  // Each call waits on its own thread of the server; a client that gives
  // up ends the wait.
  const auto until = std::chrono::steady_clock::now() + delay;
  while (!context.IsCancelled()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    // Sleeps in slices of at most 5 ms so that a cancelled call is noticed soon; a wait of 12 ms
    // takes slices of about 5, 5 and 2. The last slice is cut to the time left, so the delay is
    // not rounded up to a whole slice.
    std::this_thread::sleep_for(
        std::min<std::chrono::nanoseconds>(until - now, std::chrono::milliseconds(5)));
  }
}

grpc::Status EmulatorService::Ping(grpc::ServerContext* context, const payloom::StringTransport* request,
                                   payloom::StringTransport* response) {
  // Must come before the lock: a call held here with mutex_ taken would block all the others until
  // its client gave up.
  if (Stalled(*context)) return Abandoned();
  // Destructors run in reverse order, so with this declared above the lock, the lock goes first
  // and the wait follows. Swapping the two lines would hold the store for the whole delay.
  // Refusals by Admit are delayed as well, since they return through the same scope.
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  response->set_value(script_.ping_reply ? ValidUtf8(*script_.ping_reply) : request->value());
  return grpc::Status::OK;
}

grpc::Status EmulatorService::ConnectionValidate(grpc::ServerContext* context,
                                                 const payloom::ConnectionValidateRequest* request,
                                                 payloom::ConnectionValidateResponse* response) {
  if (Stalled(*context)) return Abandoned();
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  // Only connectors have a connection to verify.
  if (request->kind() != "Connector") {
    return grpc::Status(grpc::StatusCode::NOT_FOUND, NotFoundText(request->kind(), request->id()));
  }
  // Two layers of result: the outer one fails when the store cannot be read, the inner one is
  // empty when nothing is stored under that kind and ID.
  Expected<std::optional<StoredConfiguration>> stored = store_.Get(request->kind(), request->id());
  if (!stored) return StoreFailure(stored.error());
  if (!*stored) {
    return grpc::Status(grpc::StatusCode::NOT_FOUND, NotFoundText(request->kind(), request->id()));
  }
  // Raised only once the connector is found, so request IDs run without gaps: req-000001, then
  // req-000002. The count starts again with each service object.
  ++verifications_;
  char request_id[32];
  std::snprintf(request_id, sizeof request_id, "req-%06d", verifications_);
  char key[32];
  // The request ID is part of the hashed text, so verifying the same connector twice hashes
  // different input. std::hash promises equal results only within one run of the program, so a key
  // should not be expected to repeat in another.
  std::snprintf(key, sizeof key, "%016zx", std::hash<std::string>{}(request->id() + "#" + request_id));
  response->set_request_id(request_id);
  response->set_verification_key(key);
  // Returning here leaves the response detail unset rather than empty, while the request ID and
  // key are still sent.
  if (script_.verify_without_detail) return grpc::Status::OK;
  payloom::pltype::ResponseDetail* detail = response->mutable_response();
  detail->set_response_code("00");
  detail->set_merchant_message("connection verified by the emulator");
  // A scripted number may be one that the schema does not declare.
  detail->set_failure_type(script_.verify_failure_type
                               ? static_cast<payloom::pltype::FailureType>(*script_.verify_failure_type)
                               : payloom::pltype::FAILURE_TYPE_NONE);
  detail->set_category(payloom::pltype::RESPONSE_CATEGORY_CONNECTIVITY);
  detail->set_error_type(payloom::pltype::RESPONSE_ERROR_NONE);
  detail->set_originating_code("emulator");
  return grpc::Status::OK;
}

grpc::Status EmulatorService::ConfigurationApply(grpc::ServerContext* context,
                                                 const payloom::ConfigurationApplyRequest* request,
                                                 payloom::ConfigurationApplyResponse* response) {
  if (Stalled(*context)) return Abandoned();
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  ++applies_;
  // Every admitted apply counts, including those refused below for their content: with a limit of
  // 2, the third is refused even if neither of the first two was stored.
  if (script_.refuse_apply_after && applies_ > *script_.refuse_apply_after) {
    response->set_success(false);
    response->set_message("apply refused: this emulator accepts only " +
                          std::to_string(*script_.refuse_apply_after) + " configurations");
    return grpc::Status::OK;
  }
  // Stored documents travel back as text, which the wire requires to be UTF-8.
  if (!IsValidUtf8(request->data())) {
    response->set_success(false);
    response->set_message("configuration is not valid UTF-8 text");
    return grpc::Status::OK;
  }
  CheckedDocument checked = CheckDocument(request->data());
  // An empty Problems text is what marks the document as accepted; otherwise that text becomes the
  // message to the client.
  if (!checked.Problems.empty()) {
    response->set_success(false);
    response->set_message(ValidUtf8(checked.Problems));
    return grpc::Status::OK;
  }
  // Copied out before Put takes the item by move, because the success message still needs them.
  std::string kind = checked.Item.Kind;
  std::string id = checked.Item.ID;
  if (Expected<void> stored = store_.Put(std::move(checked.Item)); !stored) {
    return StoreFailure(stored.error());
  }
  response->set_success(true);
  response->set_message(ValidUtf8("applied " + kind + " " + id));
  return grpc::Status::OK;
}

grpc::Status EmulatorService::ConfigurationGet(grpc::ServerContext* context,
                                               const payloom::ConfigurationGetRequest* request,
                                               payloom::ConfigurationGetResponse* response) {
  // Stalled runs first, so a get that StalledGet then holds has already been counted towards
  // `stall_after`.
  if (Stalled(*context) || StalledGet(*context, request->id())) return Abandoned();
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  // Checked before the store is read, so the scripted failure appears even for an ID that is not
  // stored.
  if (script_.fail_get && *script_.fail_get == request->id()) {
    return grpc::Status(grpc::StatusCode::INTERNAL, "failure scripted by --fail-get");
  }
  Expected<std::optional<StoredConfiguration>> item = store_.Get(request->kind(), request->id());
  if (!item) return StoreFailure(item.error());
  if (!*item) return grpc::Status(grpc::StatusCode::NOT_FOUND, NotFoundText(request->kind(), request->id()));
  response->set_configurationitem(std::move((*item)->Document));
  return grpc::Status::OK;
}

grpc::Status EmulatorService::ConfigurationList(grpc::ServerContext* context,
                                                const payloom::ConfigurationListRequest* request,
                                                payloom::ConfigurationListResponse* response) {
  if (Stalled(*context)) return Abandoned();
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  // The emulator evaluates no selectors: with a charge ID, every stored
  // configuration counts as matching it.
  Expected<std::vector<StoredConfiguration>> listed = store_.List(request->kind());
  if (!listed) return StoreFailure(listed.error());
  // Only the summary fields are sent; the document text is left to ConfigurationGet. The strings
  // can be moved out because the list is local to this call.
  for (StoredConfiguration& stored : *listed) {
    payloom::ConfigurationListItem* item = response->add_items();
    item->set_kind(std::move(stored.Kind));
    item->set_id(std::move(stored.ID));
    item->set_description(std::move(stored.Description));
    item->set_disabled(stored.Disabled);
  }
  return grpc::Status::OK;
}

grpc::Status EmulatorService::ConfigurationDelete(grpc::ServerContext* context,
                                                  const payloom::ConfigurationDeleteRequest* request,
                                                  payloom::ConfigurationDeleteResponse* response) {
  if (Stalled(*context)) return Abandoned();
  AnswerDelay delay(*this, *context);
  std::lock_guard lock(mutex_);
  if (grpc::Status admitted = Admit(*context); !admitted.ok()) return admitted;
  ++deletes_;
  // Deletes that found nothing count towards the limit too, as deletes_ is raised before the store
  // is asked.
  if (script_.refuse_delete_after && deletes_ > *script_.refuse_delete_after) {
    response->set_success(false);
    response->set_message("delete refused: this emulator deletes only " +
                          std::to_string(*script_.refuse_delete_after) + " configurations");
    return grpc::Status::OK;
  }
  Expected<bool> removed = store_.Remove(request->kind(), request->id());
  if (!removed) return StoreFailure(removed.error());
  // Deleting something that is not stored is an OK status with success false, unlike
  // ConfigurationGet, which answers NOT_FOUND.
  response->set_success(*removed);
  response->set_message(*removed ? ValidUtf8("deleted " + request->kind() + " " + request->id())
                                 : NotFoundText(request->kind(), request->id()));
  return grpc::Status::OK;
}

}  // namespace loom::emulator
