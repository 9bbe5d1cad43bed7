/*
 * Turns an SQLite result code into the text shown for a store.
 */
#include "sqlite_error.h"

#include <sqlite3.h>

namespace loom::emulator {

std::string SqliteErrorText(std::string_view store, int code, std::string_view message) {
  std::string text(store);
  // Extended codes keep the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return text.append(" is damaged");
  return text.append(": ").append(message);
}

}  // namespace loom::emulator
