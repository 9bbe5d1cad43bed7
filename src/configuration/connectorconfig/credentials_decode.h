#pragma once

// Turning a connector's payload into its library's credentials record and a
// record back into a connector.

#include <memory>
#include <optional>

#include "configuration/connectorconfig/credentials.h"
#include "configuration/v1/connector/connector.h"
#include "util/error.h"

namespace loom {

/// A decoded payload: the record, partly filled when decoding failed part way,
/// and the decoding error. The record is null only for an unknown library.
struct DecodedCredentials {
  std::unique_ptr<Credentials> credentials;
  std::optional<Error> error;
};

/// Decodes the first JSON value of the connector's payload, skipping keys the
/// record does not have; an empty payload fails with "EOF".
DecodedCredentials GetCredentials(const Connector& connector);

/// Like GetCredentials, but a key the record does not have fails with
/// "json: unknown field \"key\"".
DecodedCredentials GetCredentialsStrict(const Connector& connector);

/// A connector of the record's library carrying the record's JSON encoding.
Connector ToConnector(const Credentials& credentials);

}  // namespace loom
