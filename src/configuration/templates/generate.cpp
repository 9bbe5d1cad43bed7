/*
 * Turns a template name into a finished document: the template's body is built, wrapped in a
 * definition with metadata and the common selector, written as JSON and then validated. The first
 * failure ends the call, so a wrong version is reported even when the name is wrong too.
 */
#include "configuration/templates/generate.h"

#include "configuration/object/definition.h"
#include "configuration/templates/templates.h"
#include "configuration/validation/validate.h"
#include "record/record_writer.h"

namespace loom {
namespace {

constexpr std::string_view kGenerateIndent = "    ";

// The validation result on one line, entries in order of location.
std::string MapLine(const ValidationResult& problems) {
  // Two entries a:x and b:y give "map[a:x b:y]"; spaces inside a message are not escaped.
  std::string line = "map[";
  bool first = true;
  for (const auto& [location, message] : problems) {
    if (!first) line += ' ';
    first = false;
    line += location + ":" + message;
  }
  return line + "]";
}

}  // namespace

Expected<std::string> Generate(std::string_view name, std::string_view version, bool pretty,
                               std::ostream& report) {
  if (version != kSpecVersionV1) return Unexpected("version mismatch");
  TRY_ASSIGN(std::unique_ptr<Specification> body, buildSpec(name));
  Definition definition = DefinitionFromSpec(std::move(body));
  definition.MetaData.Name = std::string(kPlaceholder);
  definition.MetaData.ProjectID = std::string(kPlaceholder);
  definition.MetaData.Disabled = false;
  definition.Selector = buildSelector();

  std::string document = RecordToJson(definition, pretty ? std::string(kGenerateIndent) : std::string());
  // The written text is checked, not the record, so the placeholder itself has to satisfy the
  // rules of each field that carries it.
  ValidationResult problems = Validate(document, version);
  if (!problems.empty()) {
    report << MapLine(problems) << '\n';
    return Unexpected("generated config does not pass validation");
  }
  return document;
}

}  // namespace loom
