/*
 * Prints either a table of the available templates or one document generated from a named
 * template. Listing comes first and returns, so a template name given along with it is not looked
 * at. The name is checked against Templates() before Generate runs.
 */
#include "configuration/templates/generate.h"

#include <string>

#include "cmd/commands.h"
#include "configuration/templates/templates.h"

namespace loom {
namespace {

constexpr size_t kNameColumn = 30;

// "%-30v%v\n": the first text padded to 30 characters, then the second.
void PrintRow(std::ostream& out, std::string_view first, std::string_view second) {
  out << first;
  // Characters, not bytes, are counted, so a non-ASCII name lines up too.
  size_t width = 0;
  // UTF-8 continuation bytes have the top bits 10 and are not counted, so "é", stored as C3 A9,
  // adds one.
  for (char c : first) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // The test also keeps the subtraction from wrapping: a text of 30 or more characters gets no
  // padding, and the second follows it directly.
  if (width < kNameColumn) out << std::string(kNameColumn - width, ' ');
  out << second << '\n';
}

}  // namespace

Expected<void> RunGenerate(CommandRun& run, const GenerateOptions& options) {
  std::ostream& out = run.Out();
  if (options.listTemplates) {
    PrintRow(out, "Template Name", "Description");
    // 41 is the 30 of the name column plus the 11 letters of "Description".
    out << std::string(41, '-') << '\n';
    for (const auto& [name, description] : Templates()) PrintRow(out, name, description);
    return Ok();
  }
  if (Templates().find(options.configTemplate) == Templates().end()) {
    // A name that matches no template is quoted back, while an empty one is reported as missing.
    if (!options.configTemplate.empty()) {
      return Unexpected(UsageError("'" + options.configTemplate + "' is not a valid config\n"));
    }
    return Unexpected(UsageError("you must specify a config to generate"));
  }
  TRY_ASSIGN(std::string document,
             Generate(options.configTemplate, options.configVersion, options.prettyPrint, run.Stdout()));
  out << document << '\n';
  return Ok();
}

}  // namespace loom
