/*
 * Pins down the base64 encoder and decoder. One shared table of bytes and text must convert in
 * both directions, and a round trip over generated bytes follows. Two more tables cover text that
 * only the decoder meets: line breaks, which it skips, and malformed input, which it refuses with
 * the zero-based offset of the first bad byte.
 */
#include "json/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

struct Vector {
  // A view with its own length, because a row may hold zero bytes, at which a C string would end.
  std::string_view bytes;
  const char* text;
};

// The standard alphabet, with the last group filled up with "=".
constexpr Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xFB\xFF", "+/8="},
    {std::string_view("\x00\x00\x00", 3), "AAAA"},
    {"{\"apiKey\":\"sk\"}", "eyEzmItXKVwmBhZxqtY9"},
};

TEST(Base64, EncodesWithPadding) {
  for (const auto& v : kVectors) EXPECT_EQ(Base64Encode(v.bytes), v.text) << v.text;
}

TEST(Base64, DecodesWhatItEncodes) {
  for (const auto& v : kVectors) {
    auto decoded = Base64Decode(v.text);
    ASSERT_TRUE(decoded) << v.text << ": " << decoded.error().message;
    EXPECT_EQ(*decoded, v.bytes) << v.text;
  }
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  // The lengths 0, 85, 170 and 255 grow by their remainder modulo 3 to 0, 86, 172 and 255 bytes,
  // so endings with no, one and two padding signs all occur.
  for (size_t length = 0; length <= every_byte.size(); length += 85) {
    std::string bytes = every_byte.substr(0, length) + every_byte.substr(0, length % 3);
    auto decoded = Base64Decode(Base64Encode(bytes));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, bytes);
  }
}

TEST(Base64, SkipsLineBreaks) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"Zm9v\nYmFy", "foobar"},
      {"Zm9v\r\nYmFy\r\n", "foobar"},
      {"Zg=\n=", "f"},
      {"\n", ""},
  };
  for (const auto& c : cases) {
    auto decoded = Base64Decode(c.text);
    ASSERT_TRUE(decoded) << c.text << ": " << decoded.error().message;
    EXPECT_EQ(*decoded, c.bytes);
  }
}

TEST(Base64, RefusesMalformedTextAtTheFirstBadByte) {
  // Text that stops too early is reported at its length, so "Zg" gives 2. Padding ends the data:
  // in "Zg==Zg==" the second group is refused at byte 4.
  struct Case {
    std::string_view text;
    const char* error;
  } cases[] = {
      {"a$==", "illegal base64 data at input byte 1"},
      {"Zm 9v", "illegal base64 data at input byte 2"},
      {"-_8=", "illegal base64 data at input byte 0"},
      {"Zm\xC3\xA9", "illegal base64 data at input byte 2"},
      {std::string_view("Zm9v\0", 5), "illegal base64 data at input byte 4"},
      // Missing or misplaced padding.
      {"Zg", "illegal base64 data at input byte 2"},
      {"Zm9vY", "illegal base64 data at input byte 5"},
      {"Zg=", "illegal base64 data at input byte 3"},
      {"Z===", "illegal base64 data at input byte 1"},
      {"Zm9v=", "illegal base64 data at input byte 4"},
      {"Zm8==", "illegal base64 data at input byte 4"},
      {"Zg==Zg==", "illegal base64 data at input byte 4"},
      {"Zg===", "illegal base64 data at input byte 4"},
  };
  for (const auto& c : cases) {
    auto decoded = Base64Decode(c.text);
    ASSERT_FALSE(decoded) << c.text;
    EXPECT_EQ(decoded.error().message, c.error) << c.text;
  }
}

}  // namespace
}  // namespace loom
