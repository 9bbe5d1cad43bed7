#pragma once

// What one durable write costs on the disk under a folder, without any
// database: the floor under a store that syncs once per call.

#include <string>

namespace loom::bench {

/// The median microseconds of writing 16 KiB (about one call's log record)
/// and syncing it with fdatasync, `count` times in a fresh file in `dir`:
/// over blocks the file already has when `overwrite`, at its end otherwise.
double SyncMicroseconds(const std::string& dir, bool overwrite, int count);

}  // namespace loom::bench
