/*
 * Converts between bytes and padded Base64 text, with one alphabet string behind both directions:
 * encoding indexes it, decoding looks symbols up in its inverse, which is computed at compile
 * time. Either way a group is packed into an unsigned integer and shifted apart again, three bytes
 * against four symbols of six bits. Decoding stops at the first byte that breaks the form and
 * reports its offset, or the text's length when the input ends too early.
 */
#include "json/base64.h"

#include <array>

namespace loom {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // Zero is the value of "A", so bytes outside the alphabet need a negative mark.
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

Unexpected Illegal(size_t at) {
  return Unexpected("illegal base64 data at input byte " + std::to_string(at));
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over its
  // neighbours' bits.
  auto byte = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left gives two symbols and "==", two give three and "=": "M" becomes "TQ==".
    unsigned v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Expected<std::string> Base64Decode(std::string_view text) {
  // Line breaks are skipped, as the usual decoders do; every other byte must belong to the alphabet.
  // Written through a pointer into room for the most the text can give, and
  // cut to what it gave at the end.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* next = out.data();
  unsigned quantum[4];
  size_t filled = 0;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') continue;
    if (c == '=') break;
    int8_t v = kDecode[c];
    if (v < 0) return Illegal(i);
    quantum[filled++] = static_cast<unsigned char>(v);
    if (filled == 4) {
      unsigned n = quantum[0] << 18 | quantum[1] << 12 | quantum[2] << 6 | quantum[3];
      *next++ = static_cast<char>(n >> 16);
      *next++ = static_cast<char>((n >> 8) & 0xFF);
      *next++ = static_cast<char>(n & 0xFF);
      filled = 0;
    }
  }
  if (i == text.size()) {
    // Without padding the symbols must fill whole groups: "TWE" fails at byte 3.
    if (filled != 0) return Illegal(text.size());
    out.resize(static_cast<size_t>(next - out.data()));
    return out;
  }
  // Padding: a group of two or three symbols followed by "==" or "=" and then the end.
  size_t pad_at = i;
  // A single symbol carries six bits, too few for a byte.
  if (filled < 2) return Illegal(pad_at);
  size_t needed = 4 - filled;
  size_t pads = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') continue;
    // Once padding has begun, only line breaks and the missing "=" may follow: "TQ===" fails at
    // byte 4.
    if (c != '=' || pads == needed) return Illegal(i);
    ++pads;
  }
  if (pads != needed) return Illegal(text.size());
  if (filled == 2) {
    unsigned n = quantum[0] << 18 | quantum[1] << 12;
    *next++ = static_cast<char>(n >> 16);
  } else {
    unsigned n = quantum[0] << 18 | quantum[1] << 12 | quantum[2] << 6;
    *next++ = static_cast<char>(n >> 16);
    *next++ = static_cast<char>((n >> 8) & 0xFF);
  }
  out.resize(static_cast<size_t>(next - out.data()));
  return out;
}

}  // namespace loom
