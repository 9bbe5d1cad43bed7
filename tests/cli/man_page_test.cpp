#include "cli/man_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loom {
namespace {

Expected<void> Nothing(CommandRun&) { return Ok(); }

bool fast = true;
std::string text;
std::vector<std::string> items;

// A small tree with what the pages must handle: a group without a run
// operation, every kind of flag and default, lines of a long text kept apart,
// paragraphs, commands to type, and text that roff would otherwise misread.
Command SmallTree() {
  Command root{.name = "tool",
               .use = "tool",
               .short_text = "A tool",
               .long_text = "tool does things",
               .global_flags = {{"config", 0, &text, "", "settings file"}}};
  root.subcommands = {
      {.name = "run",
       .use = "run <name>",
       .short_text = "Run a -thing",
       .long_text = "Runs it.\nSecond line with a \\ backslash.\n\nTo run:\n\n\ttool run x\n\ttool run y\n",
       .flags = {{"fast", 'f', &fast, "true", "go fast"},
                 {"mode", 'm', &text, "v1", "the mode"},
                 {"item", 0, &items, "", "items"}},
       .run = Nothing},
      {.name = "group",
       .use = "group",
       .short_text = ".dot first",
       .subcommands = {{.name = "leaf", .use = "leaf", .short_text = "A leaf", .run = Nothing}}},
  };
  return root;
}

const ManPageInfo kInfo = {"0.4.0", "2022-04-13"};

TEST(ManPage, WritesEveryCommandsPageFromTheTree) {
  Command root = SmallTree();
  LinkCommandTree(root);

  const std::vector<ManPageFile> pages = ManPages(root, kInfo);

  std::vector<std::string> names;
  for (const ManPageFile& page : pages) names.push_back(page.file_name);
  ASSERT_EQ(names, (std::vector<std::string>{"tool.1", "tool-group.1", "tool-group-leaf.1", "tool-run.1"}));
  EXPECT_EQ(pages[0].text,
            ".TH \"TOOL\" \"1\" \"2022-04-13\" \"loom 0.4.0\" \"loom manual\"\n"
            ".SH NAME\n"
            "tool \\- A tool\n"
            ".SH SYNOPSIS\n"
            "\\fBtool\\fR [flags]\n"
            ".br\n"
            "\\fBtool\\fR [command]\n"
            ".SH DESCRIPTION\n"
            "tool does things\n"
            ".SH COMMANDS\n"
            ".TP\n"
            "\\fBgroup\\fR\n"
            "\\&.dot first\n"
            ".TP\n"
            "\\fBrun\\fR\n"
            "Run a \\-thing\n"
            ".SH FLAGS\n"
            ".TP\n"
            "\\fB\\-\\-config\\fR \\fIstring\\fR\n"
            "settings file\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for tool\n"
            ".SH SEE ALSO\n"
            "\\fBtool\\-group\\fR(1),\n"
            "\\fBtool\\-run\\fR(1)\n");
  EXPECT_EQ(pages[1].text,
            ".TH \"TOOL\\-GROUP\" \"1\" \"2022-04-13\" \"loom 0.4.0\" \"loom manual\"\n"
            ".SH NAME\n"
            "tool\\-group \\- .dot first\n"
            ".SH SYNOPSIS\n"
            "\\fBtool group\\fR [command]\n"
            ".SH DESCRIPTION\n"
            "\\&.dot first\n"
            ".SH COMMANDS\n"
            ".TP\n"
            "\\fBleaf\\fR\n"
            "A leaf\n"
            ".SH FLAGS\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for group\n"
            ".SH GLOBAL FLAGS\n"
            ".TP\n"
            "\\fB\\-\\-config\\fR \\fIstring\\fR\n"
            "settings file\n"
            ".SH SEE ALSO\n"
            "\\fBtool\\fR(1),\n"
            "\\fBtool\\-group\\-leaf\\fR(1)\n");
  EXPECT_EQ(pages[3].text,
            ".TH \"TOOL\\-RUN\" \"1\" \"2022-04-13\" \"loom 0.4.0\" \"loom manual\"\n"
            ".SH NAME\n"
            "tool\\-run \\- Run a \\-thing\n"
            ".SH SYNOPSIS\n"
            "\\fBtool run\\fR <name> [flags]\n"
            ".SH DESCRIPTION\n"
            "Runs it.\n"
            ".br\n"
            "Second line with a \\e backslash.\n"
            ".PP\n"
            "To run:\n"
            ".PP\n"
            ".RS 4\n"
            ".nf\n"
            "tool run x\n"
            "tool run y\n"
            ".fi\n"
            ".RE\n"
            ".SH FLAGS\n"
            ".TP\n"
            "\\fB\\-f\\fR, \\fB\\-\\-fast\\fR\n"
            "go fast (default true)\n"
            ".TP\n"
            "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"
            "help for run\n"
            ".TP\n"
            "\\fB\\-\\-item\\fR \\fIstrings\\fR\n"
            "items\n"
            ".TP\n"
            "\\fB\\-m\\fR, \\fB\\-\\-mode\\fR \\fIstring\\fR\n"
            "the mode (default \"v1\")\n"
            ".SH GLOBAL FLAGS\n"
            ".TP\n"
            "\\fB\\-\\-config\\fR \\fIstring\\fR\n"
            "settings file\n"
            ".SH SEE ALSO\n"
            "\\fBtool\\fR(1)\n");
}

TEST(ManPage, WritesAProgramsPageFromItsUsageText) {
  EXPECT_EQ(ManPageFromUsage("tool",
                             "Usage: tool --id ID [options]\n"
                             "\n"
                             "A small server for tests.\n"
                             "Second line.\n"
                             "\n"
                             "Options:\n"
                             "  --port N          port to listen on (default 9050; 0 picks one)\n"
                             "  --quiet           print nothing\n",
                             kInfo),
            ".TH \"TOOL\" \"1\" \"2022-04-13\" \"loom 0.4.0\" \"loom manual\"\n"
            ".SH NAME\n"
            "tool \\- A small server for tests\n"
            ".SH SYNOPSIS\n"
            "\\fBtool\\fR \\-\\-id ID [options]\n"
            ".SH DESCRIPTION\n"
            "A small server for tests.\n"
            ".br\n"
            "Second line.\n"
            ".SH OPTIONS\n"
            ".TP\n"
            "\\fB\\-\\-port\\fR \\fIN\\fR\n"
            "port to listen on (default 9050; 0 picks one)\n"
            ".TP\n"
            "\\fB\\-\\-quiet\\fR\n"
            "print nothing\n");
}

}  // namespace
}  // namespace loom
