// The test program links the on-demand definitions ahead of libz, as loom
// does, so these calls go through them to the library they load.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace loom {
namespace {

// Compresses in a single call: Z_FINISH returns Z_STREAM_END only if the whole result fits in the
// output, so the 1024 spare bytes leave room for framing and for text that does not shrink. The
// framing is chosen by window_bits, and Inflate must be given the same value.
std::string Deflate(const std::string& text, int window_bits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string out(text.size() + 1024, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  EXPECT_EQ(deflateEnd(&stream), Z_OK);
  return out;
}

// The caller passes the decompressed length as size; with a smaller buffer the single Z_FINISH
// call could not reach Z_STREAM_END.
std::string Inflate(const std::string& data, int window_bits, size_t size) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, window_bits), Z_OK);
  std::string out(size, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  EXPECT_EQ(inflateEnd(&stream), Z_OK);
  return out;
}

TEST(ZlibOnDemand, CompressesAndDecompressesInGzipAndDeflateFraming) {
  std::string text;
  // Each line is 16 bytes and only seven differ, so the text is 16000 bytes and must pack into
  // fewer than 4000.
  for (int i = 0; i < 1000; ++i) text += "configuration " + std::to_string(i % 7) + "\n";
  // 15 + 16: gzip framing, as gRPC's gzip; -15: raw deflate, as its deflate.
  for (int window_bits : {15 + 16, -15}) {
    std::string packed = Deflate(text, window_bits);
    EXPECT_LT(packed.size(), text.size() / 4) << window_bits;
    EXPECT_EQ(Inflate(packed, window_bits, text.size()), text) << window_bits;
  }
}

TEST(ZlibOnDemand, RefusesCorruptInput) {
  z_stream stream{};
  ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  std::string garbage = "not a gzip stream at all";
  char out[64];
  stream.next_in = reinterpret_cast<Bytef*>(garbage.data());
  stream.avail_in = static_cast<uInt>(garbage.size());
  stream.next_out = reinterpret_cast<Bytef*>(out);
  stream.avail_out = sizeof out;
  // The first two bytes are not the gzip magic, so the header check fails before any output is
  // produced. The stream still has to be ended to release its state.
  EXPECT_EQ(inflate(&stream, Z_NO_FLUSH), Z_DATA_ERROR);
  EXPECT_EQ(inflateEnd(&stream), Z_OK);
}

}  // namespace
}  // namespace loom
