/*
 * Writes manual pages in roff, either from a command tree or from a plain usage text. ManPage and
 * ManPageFromUsage each append their sections in page order to one string, and both use PutHeading
 * and PutDescription. Plain text goes through Put or its wrappers PutLine and PutBold, which
 * escape it, while roff requests are appended directly. ManPages walks the tree through AddPages
 * and calls ManPage for each command it reaches.
 */
#include "cli/man_page.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "cli/help.h"

namespace loom {
namespace {

// Text as roff prints it: a backslash would start an escape and a plain "-"
// may be set as a hyphen that breaks copying flags from the page. Appended
// piece by piece, as every part of a page is.
void Put(std::string& out, std::string_view text) {
  // Meant for plain text only: a font change such as \fB passed through here would be printed
  // instead of obeyed. "--dry" comes out as "\-\-dry".
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
}

// A text line; one that starts with "." or "'" would be read as a request.
void PutLine(std::string& out, std::string_view text) {
  // \& prints nothing but keeps the dot or quote from being first on the line. It is appended
  // directly because Put would escape its backslash.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  Put(out, text);
  out += '\n';
}

// `text` in bold, as roff sets names to type.
void PutBold(std::string& out, std::string_view text) {
  out += "\\fB";
  Put(out, text);
  // Goes back to roman, not to the font in use before, so bold cannot be nested inside italic.
  out += "\\fR";
}

// "loom apply" gives "loom-apply". The title, the file name and the SEE ALSO entries all come from
// here, so they agree.
std::string PageName(const Command& command) {
  std::string name = CommandPath(command);
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 may have, hence the
  // cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The long text as help prints it: lines kept apart, a blank line starting a
// new paragraph, and tab-indented lines (commands to type) shown unfilled.
void PutDescription(std::string& out, std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  // any is set once a line has been written, so leading blank lines start no paragraph. after_text
  // means that the current paragraph already holds a text line, so the next one needs a break.
  bool any = false;
  bool in_example = false;
  bool after_text = false;
  bool new_paragraph = false;
  size_t start = 0;
  // The lines "a", tab "b", blank, "c" give: a, .RS 4, .nf, b, .fi, .RE, .PP, c. Empty text makes
  // one pass over an empty line and writes nothing.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) {
      new_paragraph = true;
      continue;
    }
    const bool example = line.front() == '\t';
    // The example is closed before any .PP, so that the next paragraph is filled and back at the
    // normal margin. A blank line between two examples therefore makes two blocks.
    if (in_example && (!example || new_paragraph)) {
      out += ".fi\n.RE\n";
      in_example = false;
    }
    if (new_paragraph && any) {
      out += ".PP\n";
      after_text = false;
    }
    new_paragraph = false;
    any = true;
    if (example) {
      if (!in_example) out += ".RS 4\n.nf\n";
      in_example = true;
      // The tab is dropped because .RS already indents the block.
      PutLine(out, line.substr(1));
      continue;
    }
    // Filling would otherwise join this line to the one before.
    if (after_text) out += ".br\n";
    PutLine(out, line);
    after_text = true;
  }
  // Text may end inside an example; left open, it would keep the following output unfilled.
  if (in_example) out += ".fi\n.RE\n";
}

void PutFlags(std::string& out, std::vector<const Flag*> flags) {
  std::sort(flags.begin(), flags.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  for (const Flag* flag : flags) {
    // .TP takes the next output line as the term, so shorthand, name and type must stay on one
    // line, with the help on the line after.
    out += ".TP\n";
    if (flag->shorthand != 0) {
      PutBold(out, std::string{'-', flag->shorthand});
      out += ", ";
    }
    PutBold(out, "--" + flag->name);
    if (std::string_view type = FlagTypeName(*flag); !type.empty()) {
      out += " \\fI";
      Put(out, type);
      out += "\\fR";
    }
    out += '\n';
    PutLine(out, flag->help + FlagDefaultSuffix(*flag));
  }
}

// The same usage lines as help shows.
void PutSynopsis(std::string& out, const Command& command) {
  const std::string path = CommandPath(command);
  bool first = true;
  if (command.run != nullptr || command.parent == nullptr) {
    const size_t space = command.use.find(' ');
    PutBold(out, path);
    Put(out, space == std::string::npos ? "" : std::string_view(command.use).substr(space));
    out += " [flags]\n";
    first = false;
  }
  if (!command.subcommands.empty()) {
    // Keeps the two forms of use on separate lines.
    if (!first) out += ".br\n";
    PutBold(out, path);
    out += " [command]\n";
  }
}

// A section of terms and their descriptions; none when there is no entry.
void PutEntries(std::string& out, std::string_view heading, const std::vector<PageEntry>& entries) {
  if (entries.empty()) return;
  out += ".SH ";
  out += heading;
  out += '\n';
  for (const PageEntry& entry : entries) {
    out += ".TP\n";
    PutBold(out, entry.term);
    out += '\n';
    PutLine(out, entry.text);
  }
}

void PutSeeAlso(std::string& out, const Command& command) {
  std::vector<std::string> pages;
  // Links go one level up and one level down; sibling commands are not listed.
  if (command.parent != nullptr) pages.push_back(PageName(*command.parent));
  for (const Command* sub : ShownSubcommands(command)) pages.push_back(PageName(*sub));
  if (pages.empty()) return;
  out += ".SH SEE ALSO\n";
  for (size_t i = 0; i < pages.size(); ++i) {
    PutBold(out, pages[i]);
    out += i + 1 < pages.size() ? "(1),\n" : "(1)\n";
  }
}

// The title line and the NAME section, which man's index reads.
void PutHeading(std::string& out, std::string_view name, std::string_view summary, const ManPageInfo& info) {
  out += ".TH \"";
  Put(out, Upper(std::string(name)));
  // A date's hyphens are hyphens, not minus signs.
  out += "\" \"1\" \"" + info.date;
  out += "\" \"loom ";
  Put(out, info.version);
  out += "\" \"loom manual\"\n.SH NAME\n";
  Put(out, name);
  // Appended directly, since Put would turn the backslash into \e. Indexers split the name from
  // the summary at this mark.
  out += " \\- ";
  Put(out, summary);
  out += '\n';
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void AddPages(const Command& command, const ManPageInfo& info, std::vector<ManPageFile>& pages) {
  pages.push_back({PageName(command) + ".1", ManPage(command, info)});
  // A command that ShownSubcommands leaves out gets no page, and neither does anything below it.
  for (const Command* sub : ShownSubcommands(command)) AddPages(*sub, info, pages);
}

}  // namespace

std::string ManPage(const Command& command, const ManPageInfo& info) {
  std::string out;
  PutHeading(out, PageName(command), command.short_text, info);
  out += ".SH SYNOPSIS\n";
  PutSynopsis(out, command);
  out += ".SH DESCRIPTION\n";
  PutDescription(out, command.long_text.empty() ? command.short_text : command.long_text);

  if (!command.subcommands.empty()) {
    out += ".SH COMMANDS\n";
    for (const Command* sub : ShownSubcommands(command)) {
      out += ".TP\n";
      PutBold(out, sub->name);
      out += '\n';
      PutLine(out, sub->short_text);
    }
  }

  bool help_value = false;
  // The lists hold pointers to this local flag and to the tree's own flags, so they are of use
  // only within this call.
  const Flag help_flag = HelpFlag(command, &help_value);
  std::vector<const Flag*> local = {&help_flag};
  for (const Flag& flag : command.flags) local.push_back(&flag);
  std::vector<const Flag*> global;
  // The root's own flags are the global ones, listed as help lists them.
  for (const Flag& flag : RootOf(command).global_flags) {
    (command.parent == nullptr ? local : global).push_back(&flag);
  }
  out += ".SH FLAGS\n";
  PutFlags(out, local);
  if (!global.empty()) {
    out += ".SH GLOBAL FLAGS\n";
    PutFlags(out, global);
  }
  // A command without a manual function gets empty sections, for which PutEntries writes no
  // heading.
  const ManualSections sections = command.manual ? command.manual() : ManualSections{};
  PutEntries(out, "EXIT STATUS", sections.exit_statuses);
  PutEntries(out, "ENVIRONMENT", sections.environment);
  PutEntries(out, "FILES", sections.files);
  PutEntries(out, "EXAMPLES", sections.examples);
  PutSeeAlso(out, command);
  return out;
}

std::string ManPageFromUsage(std::string_view program, std::string_view usage, const ManPageInfo& info) {
  constexpr std::string_view kUsage = "Usage: ";
  constexpr std::string_view kOptions = "Options:";
  std::vector<std::string_view> lines;
  // A newline at the very end adds no empty line, as start then equals the size and the loop
  // stops.
  for (size_t start = 0; start < usage.size();) {
    size_t end = usage.find('\n', start);
    if (end == std::string_view::npos) end = usage.size();
    lines.push_back(usage.substr(start, end - start));
    start = end + 1;
  }
  std::string_view synopsis = lines.empty() ? "" : lines[0];
  if (synopsis.starts_with(kUsage)) synopsis.remove_prefix(kUsage.size());
  // What is left keeps its leading space, which separates it from the bold program name: "Usage:
  // tool [-v] FILE" leaves " [-v] FILE".
  if (synopsis.starts_with(program)) synopsis.remove_prefix(program.size());

  size_t options = 1;
  while (options < lines.size() && lines[options] != kOptions) ++options;
  std::string description;
  std::string_view summary;
  for (size_t i = 1; i < options; ++i) {
    // The first line that is not empty is the summary; it stays in the description too.
    if (summary.empty()) summary = lines[i];
    description += lines[i];
    description += '\n';
  }
  if (summary.ends_with('.')) summary.remove_suffix(1);

  std::string out;
  PutHeading(out, program, summary, info);
  out += ".SH SYNOPSIS\n";
  PutBold(out, program);
  Put(out, synopsis);
  out += "\n.SH DESCRIPTION\n";
  PutDescription(out, description);
  if (options < lines.size()) out += ".SH OPTIONS\n";
  for (size_t i = options + 1; i < lines.size(); ++i) {
    const std::string_view line = TrimSpaces(lines[i]);
    if (line.empty()) continue;
    // Two spaces end the option: "-o FILE  write there" gives "-o" in bold, "FILE" in italics and
    // "write there" as help. Without a gap, substr takes the whole line as the option.
    const size_t gap = line.find("  ");
    const std::string_view option = line.substr(0, gap);
    const size_t space = option.find(' ');
    out += ".TP\n";
    PutBold(out, option.substr(0, space));
    if (space != std::string_view::npos) {
      out += " \\fI";
      Put(out, option.substr(space + 1));
      out += "\\fR";
    }
    out += '\n';
    PutLine(out, gap == std::string_view::npos ? "" : TrimSpaces(line.substr(gap)));
  }
  return out;
}

std::vector<ManPageFile> ManPages(const Command& root, const ManPageInfo& info) {
  std::vector<ManPageFile> pages;
  AddPages(root, info, pages);
  return pages;
}

}  // namespace loom
