#include "support/template_corpus.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "configuration/initialise.h"
#include "configuration/templates/generate.h"
#include "configuration/templates/templates.h"

namespace loom::bench {
namespace {

// Every template once, with its name; generated on first use.
const std::vector<std::pair<std::string, std::string>>& Templates() {
  static const std::vector<std::pair<std::string, std::string>> generated = [] {
    Initialise();
    std::vector<std::pair<std::string, std::string>> made;
    for (const TemplateRow& row : TemplateRows()) {
      std::ostringstream report;
      auto document = Generate(row.Template, "v1", false, report);
      if (!document) {
        std::fprintf(stderr, "cannot generate %s: %s\n", std::string(row.Template).c_str(),
                     document.error().message.c_str());
        std::exit(1);
      }
      made.emplace_back(std::string(row.Template), std::move(*document));
    }
    return made;
  }();
  return generated;
}

}  // namespace

std::string TemplateDocument(int n) {
  const auto& generated = Templates();
  const auto& [name, document] = generated[static_cast<size_t>(n) % generated.size()];
  // The metadata name is the document's first "name" member.
  const std::string name_key = "\"name\":\"";
  size_t start = document.find(name_key);
  size_t end = start == std::string::npos ? start : document.find('"', start + name_key.size());
  if (end == std::string::npos) {
    std::fprintf(stderr, "template %s has no name\n", name.c_str());
    std::exit(1);
  }
  std::string named = name;
  // Names are lower case, with hyphens.
  for (char& c : named) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return document.substr(0, start + name_key.size()) + named + "-" + std::to_string(n) + document.substr(end);
}

std::vector<std::string> TemplateCorpus(int count) {
  std::vector<std::string> corpus;
  corpus.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) corpus.push_back(TemplateDocument(n));
  return corpus;
}

}  // namespace loom::bench
