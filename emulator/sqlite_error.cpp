#include "sqlite_error.h"

#include <sqlite3.h>

namespace loom::emulator {

std::string SqliteErrorText(std::string_view path, int code, std::string_view message) {
  const int primary = code & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    return "store file " + std::string(path) + " is damaged";
  }
  return "store file " + std::string(path) + ": " + std::string(message);
}

}  // namespace loom::emulator
