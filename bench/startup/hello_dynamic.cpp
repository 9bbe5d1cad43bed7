// A hello world built as loom is (the C library, libm and zlib shared, the
// C++ runtime static, iostreams set up): how far a program of that kind starts
// from the static floor before it runs any code of its own.

#include <zlib.h>

#include <cmath>
#include <iostream>

int main(int argc, char**) {
  // libm and zlib stay needed, as they are for loom.
  std::cerr << "Hello, world" << (argc > 8 ? std::pow(2.0, argc) : 0.0) << (argc > 8 ? zlibVersion() : "")
            << "\n";
  return 0;
}
