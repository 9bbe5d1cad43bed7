#pragma once

// The program's two output streams. Both are buffered (a status line costs no
// system call of its own) and kept in order with each other: text pending on
// one stream is written out before the other stream takes new text, so that
// a terminal showing both shows them in the order they were printed. On a
// terminal each complete line is written at once.

#include <ostream>

#include "util/expected.h"

namespace loom::console {

/// Standard output: help, tables, settings messages.
std::ostream& Stdout();

/// Standard error: a command's own output and error reports.
std::ostream& Stderr();

/// Writes out everything pending on both streams and on the C streams. Runs
/// by itself at exit as well.
void Flush();

/// Flush, then whether all text printed so far reached its stream: the first
/// failed write on standard output, else on standard error, as an error
/// naming the stream ("write error on standard output: no space left on
/// device"). Text that cannot be written must not pass as success.
Expected<void> FlushAndCheck();

/// Whether text for standard output (fd 1) or standard error (fd 2) may
/// carry terminal colours: only on a terminal, and never while NO_COLOR is
/// set to a non-empty value.
bool UseColour(int fd);

}  // namespace loom::console
