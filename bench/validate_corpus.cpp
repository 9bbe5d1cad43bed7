// Writes a corpus for the validate benchmark: every template that
// `loom generate` offers, connectors included, taken in turn, spread over
// nested folders of at most a thousand documents each; one in fifty is made
// invalid (its metadata name is emptied), so that FAIL lines are written too.
// With --half-connectors, every other document is a connector with Base64
// credentials and the rest are the other kinds, each 450 to 1,000 bytes long.
//
//   bench_validate_corpus DIR COUNT [--half-connectors]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/template_corpus.h"

namespace {

// The document with its metadata name emptied, which validation refuses.
std::string Invalid(std::string document) {
  const std::string name_key = "\"name\":\"";
  size_t start = document.find(name_key);
  if (start == std::string::npos) return document;
  start += name_key.size();
  size_t end = document.find('"', start);
  return document.erase(start, end - start);
}

}  // namespace

int main(int argc, char** argv) {
  const bool half_connectors = argc == 4 && std::string(argv[3]) == "--half-connectors";
  if (argc != 3 && !half_connectors) {
    std::fprintf(stderr, "usage: %s DIR COUNT [--half-connectors]\n", argv[0]);
    return 2;
  }
  std::filesystem::path root = argv[1];
  int count = std::atoi(argv[2]);
  for (int n = 0; n < count; ++n) {
    std::filesystem::path dir =
        root / ("group-" + std::to_string(n % 10)) / ("batch-" + std::to_string(n / 10000));
    if (n % 10000 < 10) std::filesystem::create_directories(dir);
    std::string document =
        half_connectors ? loom::bench::HalfConnectorDocument(n) : loom::bench::TemplateDocument(n);
    std::ofstream(dir / ("doc-" + std::to_string(n) + ".json"))
        << (n % 50 == 49 ? Invalid(document) : document);
  }
  return 0;
}
