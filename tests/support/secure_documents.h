#pragma once

// Every secure field of every connector library and kind, written out by
// hand, and valid documents that carry a recognisable marker in each of
// them, so that a test can look for the markers in everything loom prints
// or writes.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace loom::test {

/// One secure field as documents write it.
struct SecureField {
  /// The library id of a credentials record, or the kind whose body holds the field.
  std::string_view owner;
  /// What a decoding message names the field's record by: a credentials
  /// record's name ("StripeCredentials"), or the kind ("Integration.Slack").
  std::string_view record;
  /// The JSON keys from that record to the field ("applePay.appleMerchantPrivateKey").
  std::string_view path;
};

/// Every secure field, grouped by owner in catalogue order, then the kinds.
const std::vector<SecureField>& SecureFields();

/// The owners of SecureFields(), each once, in order.
std::vector<std::string_view> SecureFieldOwners();

/// Whether `owner` is a kind rather than a library id.
bool IsKindOwner(std::string_view owner);

/// The marker of SecureFields()[index] on one side of a comparison (0 or 1):
/// digits only, so that it also passes a "numeric" rule and can be written as
/// a JSON number of the wrong type ("271828180071").
std::string Marker(size_t index, int side);

/// The JSON text that a document gives secure field `index`: its marker as a
/// string, or as a number for a value of the wrong JSON type.
using SecretValue = std::function<std::string(size_t index)>;

/// A secret value as a string on `side`.
SecretValue SecretsAsText(int side);

/// Secret values of side 0 as strings, but the one of field `wrong` as a JSON number.
SecretValue SecretsWithWrongTypeAt(size_t wrong);

/// A document named `name` of `owner` (a connector of the library, or a body
/// of the kind) that validates, each secure field holding `value(index)`.
std::string SecureDocument(std::string_view owner, std::string_view name, const SecretValue& value);

/// The credentials payload (JSON text) of library `owner` inside SecureDocument.
std::string SecurePayload(std::string_view owner, const SecretValue& value);

/// Fails the running test when `text` holds any marker of either side.
void ExpectNoMarker(std::string_view text, std::string_view where);

/// Fails the running test when a file under `dirs` holds any marker.
void ExpectNoMarkerInFiles(std::initializer_list<std::filesystem::path> dirs);

}  // namespace loom::test
