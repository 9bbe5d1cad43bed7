// The baseline of the validate benchmark: reads and parses every ".json" file
// below a directory with the same JSON library and flags loom uses, and does
// nothing else.
//
//   bench_parse_loop DIR

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "util/file_io.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  size_t parsed = 0, failed = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    auto text = loom::ReadWholeFile(entry.path().string());
    if (!text) return 1;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag |
              rapidjson::kParseIterativeFlag>(text->data(), text->size());
    if (doc.HasParseError()) {
      ++failed;
    } else {
      ++parsed;
    }
  }
  std::printf("%zu parsed, %zu failed\n", parsed, failed);
  return 0;
}
