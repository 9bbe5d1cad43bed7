/*
 * Checks the roff source of manual pages, made from a small tree built here, from loom's own
 * command tree and from a program's plain usage text. Trees built here go through LinkCommandTree
 * before ManPages writes all their pages or ManPage writes one. Whole pages are compared for the
 * small tree, while Sections cuts single parts out of loom's much longer pages. All pages share
 * kInfo, whose fixed version and date keep the expected headers stable.
 */
#include "cli/man_page.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/root_command.h"

namespace loom {
namespace {

using test::RootCommand;

// Lets a command in the test trees have a run operation without any effect: it ignores its
// argument and reports success.
Expected<void> Nothing(CommandRun&) { return Ok(); }

// The flags of the small tree hold the addresses of these variables, so they live at namespace
// scope and outlast SmallTree's return. Both "config" and "mode" point to text, yet only "mode"
// shows a default on the page of "run": the default printed belongs to the flag's entry and not to
// the variable.
bool fast = true;
std::string text;
std::vector<std::string> items;

// A small tree with what the pages must handle: a group without a run
// operation, every kind of flag and default, lines of a long text kept apart,
// paragraphs, commands to type, and text that roff would otherwise misread.
Command SmallTree() {
  // A flag entry lists the long name, the short letter or 0 for none, the variable, the default as
  // text and the description. An empty default, as here, prints no "(default ...)".
  Command root{.name = "tool",
               .use = "tool",
               .short_text = "A tool",
               .long_text = "tool does things",
               .global_flags = {{"config", 0, &text, "", "settings file"}}};
  // "run" stands before "group" on purpose of the checks below: the pages and their lists must
  // come out sorted by name, not in the order of declaration.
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
  // The tree is returned unlinked. Commands refer to their parent by pointer, so the caller links
  // the tree once it sits in its own variable, where a later copy or move cannot leave the
  // pointers behind.
  return root;
}

// Both values end up in the .TH line of each page, as "loom 0.4.0" and as the date.
const ManPageInfo kInfo = {"0.4.0", "2022-04-13"};

// Compares the pages of a root, a group and a command that runs, which differ in their synopsis,
// flag sections and cross-references. The leaf's page is checked by its file name only.
TEST(ManPage, WritesEveryCommandsPageFromTheTree) {
  Command root = SmallTree();
  LinkCommandTree(root);

  const std::vector<ManPageFile> pages = ManPages(root, kInfo);

  std::vector<std::string> names;
  for (const ManPageFile& page : pages) names.push_back(page.file_name);
  // The file names spell the path with hyphens and come parent first, with siblings sorted:
  // "tool-group-leaf.1" precedes "tool-run.1". ASSERT, because the comparisons below index into
  // pages.
  ASSERT_EQ(names, (std::vector<std::string>{"tool.1", "tool-group.1", "tool-group-leaf.1", "tool-run.1"}));
  // On the root's page the global flags stand under FLAGS together with --help, and there is no
  // GLOBAL FLAGS section. ".dot first" gets "\&" in front because roff takes a dot at the start of
  // a line for a request. SEE ALSO names the direct subcommands only, so the leaf is absent.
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
  // Without a long text, the short one also serves as DESCRIPTION. There it starts a line and
  // needs "\&", while in NAME it follows other text and stays bare. Having no run operation, the
  // group offers just the "[command]" synopsis. SEE ALSO puts the parent before the subcommands.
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
  // Follows the long text through its conversion: a single newline becomes .br, an empty line .PP,
  // and the lines that start with a tab lose it and go unfilled between .nf and .fi, so they are
  // not joined. The backslash turns into "\e", since roff would read a bare one as an escape.
  // Among the flags, a boolean has no type word, and "item" shows "strings" for its list.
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

// Covers the sections that a command supplies through its manual function and their place: after
// the flags and before SEE ALSO. This root has no global flags, so no GLOBAL FLAGS section comes
// between.
TEST(ManPage, ClosesWithExitStatusEnvironmentFilesAndExamples) {
  Command root{.name = "tool", .use = "tool", .short_text = "A tool"};
  root.subcommands = {
      {.name = "check",
       .use = "check",
       .short_text = "Check",
       .manual =
           [] {
             // The entries include text that needs escaping in both columns: hyphens, a backslash
             // and a leading dot. The path "./.tool.TYPE" needs no "\&", as the font escape "\fB"
             // comes before its dot on the line.
             return ManualSections{
                 .exit_statuses = {{"0", "all is well"}, {"1", "a -difference"}, {"255", "an error"}},
                 .environment = {{"NO_COLOR", "no colours"}},
                 .files = {{"./.tool.TYPE", ".dot at the start of a line"}},
                 .examples = {{"tool check -f - < a.json", "check a\\b"}}};
           },
       .run = Nothing}};
  LinkCommandTree(root);
  const std::string page = ManPage(root.subcommands[0], kInfo);
  // The --help entry is the last flag of this command, so its text marks the end of the part that
  // other tests already cover.
  const std::string closing = "\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nhelp for check\n";
  // Has to stop the test here: if nothing was found, npos plus the 41 characters of closing would
  // wrap round to 40, and substr would cut the page at a meaningless place.
  ASSERT_NE(page.find(closing), std::string::npos) << page;
  EXPECT_EQ(page.substr(page.find(closing) + closing.size()),
            ".SH EXIT STATUS\n"
            ".TP\n"
            "\\fB0\\fR\n"
            "all is well\n"
            ".TP\n"
            "\\fB1\\fR\n"
            "a \\-difference\n"
            ".TP\n"
            "\\fB255\\fR\n"
            "an error\n"
            ".SH ENVIRONMENT\n"
            ".TP\n"
            "\\fBNO_COLOR\\fR\n"
            "no colours\n"
            ".SH FILES\n"
            ".TP\n"
            "\\fB./.tool.TYPE\\fR\n"
            "\\&.dot at the start of a line\n"
            ".SH EXAMPLES\n"
            ".TP\n"
            "\\fBtool check \\-f \\- < a.json\\fR\n"
            "check a\\eb\n"
            ".SH SEE ALSO\n"
            "\\fBtool\\fR(1)\n");
}

// The text of loom's own page of `command` from the heading `from` up to the heading `to`.
std::string Sections(std::string_view command, std::string_view from, std::string_view to) {
  const Command* found = FindSubcommand(RootCommand(), command);
  // EXPECT and a plain return, because gtest's ASSERT macros work only in functions that return
  // void.
  EXPECT_NE(found, nullptr) << command;
  if (found == nullptr) return "";
  const std::string page = ManPage(*found, kInfo);
  // The newline makes the heading match as a whole line, so a longer heading that starts with the
  // same words is not taken for it.
  const size_t start = page.find(".SH " + std::string(from) + "\n");
  // This search also starts at the top of the page, so the caller must name the headings in page
  // order. With `to` before `from`, the length below would wrap round to a huge number and the
  // result would run to the page's end.
  const size_t end = page.find(".SH " + std::string(to) + "\n");
  EXPECT_NE(start, std::string::npos) << page;
  EXPECT_NE(end, std::string::npos) << page;
  // The result includes the heading `from` and stops just before `to`. If either is missing, the
  // whole page is returned, so the caller's comparison fails as well and shows what was there.
  return start == std::string::npos || end == std::string::npos ? page : page.substr(start, end - start);
}

// These sentences are what scripts rely on, so they are pinned for two commands that use the
// statuses differently: diff keeps 1 for a difference and 255 for errors, while validate lists no
// 1 and reports invalid documents with 0 unless --fail-invalid is given.
TEST(ManPage, LoomsPagesSayWhatEachStatusMeans) {
  EXPECT_EQ(Sections("diff", "EXIT STATUS", "ENVIRONMENT"),
            ".SH EXIT STATUS\n"
            ".TP\n"
            "\\fB0\\fR\n"
            "every document means what the project stores\n"
            ".TP\n"
            "\\fB1\\fR\n"
            "a document differs from what is stored, or is not stored; with \\-\\-prune, also when a stored "
            "configuration would be deleted\n"
            ".TP\n"
            "\\fB255\\fR\n"
            "a document is invalid, a file cannot be read, or a call failed\n");
  EXPECT_EQ(Sections("validate", "EXIT STATUS", "ENVIRONMENT"),
            ".SH EXIT STATUS\n"
            ".TP\n"
            "\\fB0\\fR\n"
            "every file was read and reported on, also when documents are invalid (their FAIL lines say so), "
            "unless \\-\\-fail\\-invalid\n"
            ".TP\n"
            "\\fB255\\fR\n"
            "a file cannot be read or its header does not decode, \\-\\-output names no format, or, with "
            "\\-\\-fail\\-invalid, a document is invalid\n");
}

// FILES lies between the two headings named, so one comparison covers both sections. The variables
// are in alphabetical order, which puts HOME among the settings. It is the one entry without a
// flag of its own.
TEST(ManPage, LoomsOnlinePagesNameTheirVariablesAndSettingsFiles) {
  EXPECT_EQ(
      Sections("list", "ENVIRONMENT", "EXAMPLES"),
      ".SH ENVIRONMENT\n"
      ".TP\n"
      "\\fBACCESSTOKEN\\fR\n"
      "the access token (\\-\\-access\\-token), unless the flag is given; not read when "
      "\\-\\-config\\-file is given\n"
      ".TP\n"
      "\\fBACCESSTOKENFILE\\fR\n"
      "the file holding the access token (\\-\\-access\\-token\\-file), unless the flag is given; not read "
      "when \\-\\-config\\-file is given; read only when no access token is given directly, by flag, "
      "variable or settings file\n"
      ".TP\n"
      "\\fBAPIHOST\\fR\n"
      "the API's host:port (\\-\\-api\\-host), unless the flag is given; not read when "
      "\\-\\-config\\-file is given; the platform's public endpoint on port 9050 when none is set\n"
      ".TP\n"
      "\\fBCAFILE\\fR\n"
      "the PEM file of the CA certificates to trust for an https:// API host (\\-\\-ca\\-file), unless the "
      "flag is given; not read when \\-\\-config\\-file is given; the system's when none is set\n"
      ".TP\n"
      "\\fBHOME\\fR\n"
      "the home directory, searched for a settings file after the working directory\n"
      ".TP\n"
      "\\fBPARALLELISM\\fR\n"
      "how many calls that only read are in flight at once, 1 to 256 (\\-\\-parallelism), unless the "
      "flag is given; not read when \\-\\-config\\-file is given; 16 when none is set\n"
      ".TP\n"
      "\\fBPROJECTID\\fR\n"
      "the project ID (\\-\\-project\\-id), unless the flag is given; not read when "
      "\\-\\-config\\-file is given\n"
      ".TP\n"
      "\\fBREQUESTTIMEOUT\\fR\n"
      "the deadline of each call, such as 30s or 500ms, 0 for none (\\-\\-request\\-timeout), unless the "
      "flag is given; not read when \\-\\-config\\-file is given; 30s when none is set\n"
      ".SH FILES\n"
      ".TP\n"
      "\\fB./.loom.TYPE, $HOME/.loom.TYPE\\fR\n"
      "the settings file (projectID, accessToken, apiHost, requestTimeout, caFile, accessTokenFile, "
      "parallelism): the first found "
      "of TYPE json, toml, yaml, yml, properties, props, prop, hcl, tfvars, dotenv, env, ini, in the working "
      "directory, "
      "then in the home directory; \\-\\-config\\-file names another\n");
}

// Here the structure has to be read out of plain text. What follows "Usage: tool" becomes the
// synopsis, and the first line of the description also fills NAME, without its full stop. Each
// option line is split into the flag, its value name, set in italics, and its description. The
// section is called OPTIONS, as in the usage text, and no SEE ALSO follows, since there is no tree
// to refer to.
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
