#include "util/error_text.h"

namespace loom {

std::string MessageAsClause(std::string_view message) {
  std::string clause(message);
  if (!clause.empty() && clause.back() == '.') clause.pop_back();
  if (!clause.empty() && clause[0] >= 'A' && clause[0] <= 'Z')
    clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
  return clause;
}

}  // namespace loom
