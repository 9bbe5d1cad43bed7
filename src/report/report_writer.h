#pragma once

// The report of a validation pass, written as the files are validated: the
// status lines for a person, or a document for another program.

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
  /// Whether the findings need their places in the file, which costs the
  /// parse a note per value.
  virtual bool PlacesFindings() const { return true; }
  /// Whether the pass goes on past a file that cannot be validated, so that
  /// a pipeline sees every file's verdict; the status lines stop there.
  virtual bool CompletesAfterError() const { return true; }
};

}  // namespace loom
