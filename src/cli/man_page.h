#pragma once

// Manual pages in roff, written from the command tree that prints --help, so
// that the manual always matches the program it describes.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace loom {

/// What the header line of every page shows besides the page's name.
struct ManPageInfo {
  std::string version;  ///< the release, shown as "loom <version>"
  std::string date;     ///< the build date, as YYYY-MM-DD
};

/// One page: its file name and its roff text.
struct ManPageFile {
  std::string file_name;  ///< "loom.1", "loom-apply.1", "loom-completion-bash.1"
  std::string text;       ///< the page in roff, for the man macros
};

/// The page of `command`: name and short text, synopsis, long text, its
/// subcommands, its flags, the global flags, its exit statuses, environment,
/// files and examples, and the related pages.
std::string ManPage(const Command& command, const ManPageInfo& info);

/// The page of a program without a command tree, written from its usage text:
/// a "Usage: <program> ..." line, paragraphs describing the program (the first
/// line is its summary), then "Options:" and one line per option: the option
/// and its argument, two or more spaces, and the option's help.
std::string ManPageFromUsage(std::string_view program, std::string_view usage, const ManPageInfo& info);

/// One page for every command of the tree under `root`, the root first, each
/// parent before its subcommands.
std::vector<ManPageFile> ManPages(const Command& root, const ManPageInfo& info);

}  // namespace loom
