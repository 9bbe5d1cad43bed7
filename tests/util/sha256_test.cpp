/*
 * Compares Sha256Hex with fixed digests and then with OpenSSL, whose binary digest ReferenceDigest
 * turns into lower-case hex.
 */
#include "util/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace loom {
namespace {

std::string ReferenceDigest(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high half of each byte comes first, so 0xba becomes "ba" and the 32 bytes become 64
  // characters.
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

TEST(Sha256Hex, MatchesPublishedVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes leave too little room in the 64-byte block for the padding and length, so a
  // second block is needed.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Every length around the block and padding boundaries, with all byte values.
TEST(Sha256Hex, AgreesWithOpensslForEveryTailLength) {
  std::string data;
  for (size_t length = 0; length <= 300; ++length) {
    EXPECT_EQ(Sha256Hex(data), ReferenceDigest(data)) << "length " << length;
    // Since 151 is odd, any 256 steps in a row yield each byte value once.
    data.push_back(static_cast<char>((length * 151 + 7) & 0xff));
  }
}

}  // namespace
}  // namespace loom
