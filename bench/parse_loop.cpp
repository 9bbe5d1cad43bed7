// The baseline of the validate benchmark: reads and parses every ".json" file
// below a directory with simdjson, one file at a time, and does nothing else.
//
//   bench_parse_loop DIR

#include <simdjson.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  size_t parsed = 0, failed = 0;
  simdjson::dom::parser parser;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // load() reads the file into the parser's own padded buffer and parses it.
    if (parser.load(entry.path().string()).error()) {
      ++failed;
    } else {
      ++parsed;
    }
  }
  std::printf("%zu parsed, %zu failed\n", parsed, failed);
  return 0;
}
