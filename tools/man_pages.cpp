// loom-man-pages DIR: writes the manual page of every loom command, and of
// loom-emulator when it is built, into DIR. Run at build time, so the pages
// come from the very command table and usage text that the programs print.

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/build_time.h"
#include "cli/man_page.h"
#include "cmd/command_table.h"
#include "util/build_info.h"
#ifdef LOOM_WITH_EMULATOR
#include "emulator_options.h"
#endif

namespace {

// The version and the build day (UTC) from the build version string, so that
// a rebuild of the same source writes the same pages.
loom::ManPageInfo InfoOfThisBuild() {
  const std::string_view build = loom::BuildVersionString();
  const size_t last_dash = build.rfind('-');
  const std::time_t seconds = static_cast<std::time_t>(loom::ParseUnixSeconds(build.substr(last_dash + 1)));
  std::tm day{};
  char date[16] = "";
  if (gmtime_r(&seconds, &day) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d", &day);
  return {std::string(build.substr(0, build.find('-'))), date};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const loom::ManPageInfo info = InfoOfThisBuild();
  // The tree as help describes it, bound to options that no command runs with.
  loom::Invocation unused;
  const std::unique_ptr<loom::Command> root = loom::LoomCommandTree(unused);
  std::vector<loom::ManPageFile> pages = loom::ManPages(*root, info);
#ifdef LOOM_WITH_EMULATOR
  pages.push_back(
      {"loom-emulator.1", loom::ManPageFromUsage("loom-emulator", loom::emulator::EmulatorUsage(), info)});
#endif
  for (const loom::ManPageFile& page : pages) {
    const std::string path = dir + "/" + page.file_name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << page.text;
    file.close();
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
