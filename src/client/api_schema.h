#pragma once

namespace loom {

/// Registers every compiled PayLoom schema file with protobuf's generated
/// descriptor pool, so that its types and services can be found by name; the
/// files do not register themselves at start-up. Safe to call more than once;
/// the first call must come before other threads use the schema, and before
/// any lookup by name, since the pool remembers a file it did not find.
void RegisterApiSchema();

}  // namespace loom
