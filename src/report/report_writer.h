#pragma once

// A report of `validate` for another program, written as the files are
// validated.

#include "report/validation_report.h"

namespace loom {

/// Writes one report form to a stream: its opening, one entry per file, then
/// what closes it.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  /// Writes what comes before the first file.
  virtual void Start() = 0;
  /// Writes the entry of one file, which may be dropped afterwards.
  virtual void Add(const FileReport& file) = 0;
  /// Writes what follows the last file, ending in a line feed.
  virtual void Finish() = 0;
};

}  // namespace loom
