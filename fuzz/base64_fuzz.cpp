// Base64 payloads: any bytes encode to padded text of the expected length
// that decodes back to them, and whatever text decodes re-encodes to text
// that decodes to the same bytes.

#include <string>

#include "fuzz_check.h"
#include "json/base64.h"

using loom::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = loom::fuzz::AsText(data, size);
  const std::string encoded = loom::Base64Encode(bytes);
  Check(encoded.size() == (size + 2) / 3 * 4, "the encoding has four symbols for every three bytes");
  auto decoded = loom::Base64Decode(encoded);
  Check(decoded.has_value() && *decoded == bytes, "encoded bytes decode back");

  auto read = loom::Base64Decode(bytes);
  if (!read) return 0;
  Check(read->size() <= size / 4 * 3, "decoding never makes more than three bytes of four symbols");
  auto again = loom::Base64Decode(loom::Base64Encode(*read));
  Check(again.has_value() && *again == *read, "decoded bytes re-encode and decode to themselves");
  return 0;
}
