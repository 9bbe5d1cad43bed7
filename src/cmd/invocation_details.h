#pragma once

// The API access details of the running command. The client takes plain
// values; this is where the front end's settings and global flags meet them.

#include "client/details.h"

namespace loom {

/// The details of this invocation, from the process settings and the global
/// flags; fails on a request timeout that is not one.
Expected<Details> InvocationDetails();

}  // namespace loom
