// gRPC compresses and decompresses messages with zlib, which nothing else in
// loom uses. Linked against libz, every start paid for loading it (about a
// fifth of the page faults of an offline command). These definitions stand in
// for the six functions gRPC calls, and load the system's libz, the same
// shared object the dynamic linker would have loaded, on the first call. The
// loom executables are linked with them and `--as-needed`, so they do not
// need libz at start; any other zlib function gRPC came to call would fail the
// link rather than pass unnoticed.

#include <dlfcn.h>
#include <zlib.h>

#include "util/shared_library.h"

namespace {

// The functions taken from libz; all null when it cannot be loaded.
struct ZlibFunctions {
  decltype(&::deflateInit2_) deflate_init2 = nullptr;
  decltype(&::deflate) deflate = nullptr;
  decltype(&::deflateEnd) deflate_end = nullptr;
  decltype(&::inflateInit2_) inflate_init2 = nullptr;
  decltype(&::inflate) inflate = nullptr;
  decltype(&::inflateEnd) inflate_end = nullptr;
};

ZlibFunctions LoadZlib() {
  void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return {};
  ZlibFunctions functions;
  bool complete = loom::ResolveSymbol(library, "deflateInit2_", functions.deflate_init2) &&
                  loom::ResolveSymbol(library, "deflate", functions.deflate) &&
                  loom::ResolveSymbol(library, "deflateEnd", functions.deflate_end) &&
                  loom::ResolveSymbol(library, "inflateInit2_", functions.inflate_init2) &&
                  loom::ResolveSymbol(library, "inflate", functions.inflate) &&
                  loom::ResolveSymbol(library, "inflateEnd", functions.inflate_end);
  return complete ? functions : ZlibFunctions{};
}

// Loaded once, on first use, whichever thread gets there first.
const ZlibFunctions& Zlib() {
  static const ZlibFunctions functions = LoadZlib();
  return functions;
}

}  // namespace

// Without libz a stream cannot be set up: the set-up calls say the library
// does not fit, so gRPC fails that one message; the other calls are never
// reached for a stream that was not set up, and refuse it if they are.
extern "C" {

int deflateInit2_(z_streamp strm, int level, int method, int window_bits, int mem_level, int strategy,
                  const char* version, int stream_size) {
  const ZlibFunctions& zlib = Zlib();
  if (zlib.deflate_init2 == nullptr) return Z_VERSION_ERROR;
  return zlib.deflate_init2(strm, level, method, window_bits, mem_level, strategy, version, stream_size);
}

int deflate(z_streamp strm, int flush) {
  const ZlibFunctions& zlib = Zlib();
  return zlib.deflate == nullptr ? Z_STREAM_ERROR : zlib.deflate(strm, flush);
}

int deflateEnd(z_streamp strm) {
  const ZlibFunctions& zlib = Zlib();
  return zlib.deflate_end == nullptr ? Z_STREAM_ERROR : zlib.deflate_end(strm);
}

int inflateInit2_(z_streamp strm, int window_bits, const char* version, int stream_size) {
  const ZlibFunctions& zlib = Zlib();
  if (zlib.inflate_init2 == nullptr) return Z_VERSION_ERROR;
  return zlib.inflate_init2(strm, window_bits, version, stream_size);
}

int inflate(z_streamp strm, int flush) {
  const ZlibFunctions& zlib = Zlib();
  return zlib.inflate == nullptr ? Z_STREAM_ERROR : zlib.inflate(strm, flush);
}

int inflateEnd(z_streamp strm) {
  const ZlibFunctions& zlib = Zlib();
  return zlib.inflate_end == nullptr ? Z_STREAM_ERROR : zlib.inflate_end(strm);
}

}  // extern "C"
