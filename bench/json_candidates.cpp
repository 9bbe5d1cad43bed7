// Compares the JSON libraries Debian offers on loom's workload: read and
// parse every ".json" file below a directory, one file at a time.
//
//   bench_json_candidates DIR

#include <rapidjson/document.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "util/file_io.h"

namespace {

// Reading is timed together with parsing, so every library carries the same file cost. ok restarts
// at zero on each call; an unreadable file takes time but is not counted.
double Seconds(const std::function<size_t(const std::string&)>& parse, const std::vector<std::string>& paths,
               size_t& ok) {
  auto start = std::chrono::steady_clock::now();
  ok = 0;
  for (const auto& path : paths) {
    auto text = loom::ReadWholeFile(path);
    if (text) ok += parse(*text);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      paths.push_back(entry.path().string());
  }
  // One parser serves all the simdjson calls, so its buffers are reused from file to file, while
  // the other two build a new document each time.
  simdjson::dom::parser simd;
  struct Candidate {
    const char* name;
    std::function<size_t(const std::string&)> parse;
  } candidates[] = {
      {"RapidJSON",
       [](const std::string& t) -> size_t {
         rapidjson::Document d;
         // Parsing stops after the first complete value, so text that follows it is no error here.
         d.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag |
                 rapidjson::kParseIterativeFlag>(t.data(), t.size());
         return d.HasParseError() ? 0 : 1;
       }},
      {"simdjson",
       [&](const std::string& t) -> size_t {
         // simdjson needs spare bytes after its input, so the text is copied into a padded buffer,
         // and that copy counts in its time.
         simdjson::padded_string p(t);
         return simd.parse(p).error() ? 0 : 1;
       }},
      {"nlohmann-json",
       [](const std::string& t) -> size_t {
         return nlohmann::json::parse(t, nullptr, false).is_discarded() ? 0 : 1;
       }},
  };
  for (const auto& c : candidates) {
    size_t ok = 0;
    double best = 1e9;
    // The fastest of three runs stands, which leaves out a slow first read from disk: 0.5, 0.2 and
    // 0.3 s for 1000 files print as 5000 documents/s.
    for (int run = 0; run < 3; ++run) best = std::min(best, Seconds(c.parse, paths, ok));
    std::printf("%-14s %8.0f documents/s (%zu of %zu parsed, %.3f s)\n", c.name,
                static_cast<double>(paths.size()) / best, ok, paths.size(), best);
  }
  return 0;
}
