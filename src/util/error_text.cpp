#include "util/error_text.h"

#include <cstring>
#include <new>

namespace loom {

std::string MessageAsClause(std::string_view message) {
  std::string clause(message);
  if (!clause.empty() && clause.back() == '.') clause.pop_back();
  if (!clause.empty() && clause[0] >= 'A' && clause[0] <= 'Z')
    clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
  return clause;
}

std::string SystemErrorText(int errno_value) {
  // strerror may hand every thread the same buffer; the GNU strerror_r
  // writes an unknown number's text into ours and returns the known ones as
  // they are.
  char buffer[256];
  return MessageAsClause(::strerror_r(errno_value, buffer, sizeof buffer));
}

std::string UnexpectedFailureText(const std::exception_ptr& failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (...) {
  }
  return "unexpected failure";
}

}  // namespace loom
