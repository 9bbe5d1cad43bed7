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

// `document` (of template `name`) with its metadata name made "<name>-<n>".
std::string Named(const std::string& name, const std::string& document, int n) {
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

// The largest document of the half-connector corpus: templates larger than
// this, less room for the longest name suffix, are left out of it.
constexpr size_t kHalfConnectorMax = 1000;
constexpr size_t kHalfConnectorMin = 450;
constexpr size_t kNameSuffixRoom = 12;

// The templates of the half-connector corpus: connectors whose credentials
// are Base64 text, and every other kind; each no larger than the corpus allows.
struct HalfConnectorTemplates {
  std::vector<const std::pair<std::string, std::string>*> connectors;
  std::vector<const std::pair<std::string, std::string>*> others;
};

const HalfConnectorTemplates& HalfConnectorRows() {
  static const HalfConnectorTemplates rows = [] {
    HalfConnectorTemplates split;
    for (const auto& entry : Templates()) {
      const std::string& document = entry.second;
      if (document.size() + kNameSuffixRoom > kHalfConnectorMax) continue;
      bool connector = document.find("\"kind\":\"Connector\"") != std::string::npos;
      if (connector && document.find("\"configuration\":\"") != std::string::npos) {
        split.connectors.push_back(&entry);
      } else if (!connector) {
        split.others.push_back(&entry);
      }
    }
    if (split.connectors.empty() || split.others.empty()) {
      std::fprintf(stderr, "no templates for the half-connector corpus\n");
      std::exit(1);
    }
    return split;
  }();
  return rows;
}

}  // namespace

std::string TemplateDocument(int n) {
  const auto& generated = Templates();
  const auto& [name, document] = generated[static_cast<size_t>(n) % generated.size()];
  return Named(name, document, n);
}

std::string HalfConnectorDocument(int n) {
  const HalfConnectorTemplates& rows = HalfConnectorRows();
  const auto& list = n % 2 == 0 ? rows.connectors : rows.others;
  const auto& [name, document] = *list[static_cast<size_t>(n / 2) % list.size()];
  std::string named = Named(name, document, n);
  // A size spread evenly over the range, reached by writing a description.
  size_t target =
      kHalfConnectorMin + static_cast<size_t>(n) * 7919 % (kHalfConnectorMax - kHalfConnectorMin + 1);
  if (named.size() >= target) return named;
  const std::string description_key = "\"description\":\"";
  size_t at = named.find(description_key);
  if (at == std::string::npos) return named;
  static const std::string kWords = "notes on this configuration, kept with it for the team that runs it; ";
  std::string description;
  while (description.size() < target - named.size()) description += kWords;
  description.resize(target - named.size());
  return named.insert(at + description_key.size(), description);
}

std::vector<std::string> TemplateCorpus(int count) {
  std::vector<std::string> corpus;
  corpus.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) corpus.push_back(TemplateDocument(n));
  return corpus;
}

}  // namespace loom::bench
