#pragma once

// The API access details of the running command. The client takes plain
// values; this is where the front end's settings and global flags meet them.

#include "batch/compare_files.h"
#include "client/config_service.h"
#include "client/details.h"
#include "cmd/options.h"
#include "util/expected.h"

namespace loom {

/// The details of this invocation, from its settings and global flags; fails
/// on an API host or a request timeout that is not one, on an access token
/// file that cannot be read or used, and on an access token file or CA file
/// that a settings file found in the working directory names outside its own
/// folder (links resolved), naming the setting and both files.
Expected<Details> InvocationDetails(const RunContext& context);

/// Opens the service through `open_service` with this invocation's details
/// when it is called, not before.
ServiceConnector InvocationConnector(const RunContext& context, const ConfigServiceOpener& open_service);

}  // namespace loom
