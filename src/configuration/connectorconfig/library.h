#pragma once

// The connector library catalogue: the seventeen library ids, their display
// names, library types and credentials records, and the library-level answer
// to which payment methods each can process.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "configuration/connectorconfig/credentials.h"
#include "configuration/connectorconfig/payment_method.h"
#include "util/expected.h"

namespace loom {

/// A set of ids, each mapped to true, searchable by any text.
using IdRegister = std::map<std::string, bool, std::less<>>;

/// The seventeen library ids; built once, read-only afterwards.
const IdRegister& LibraryRegister();

/// The library types "payment", "fraud" and "recoveryAgent" ("methodUpdater" is
/// not among them); built once, read-only afterwards.
const IdRegister& LibraryTypeRegister();

/// A new empty credentials record of `library`, or "invalid library specified".
Expected<std::unique_ptr<Credentials>> GetCredential(std::string_view library);

/// The display name of `library`; any text that is not a library id comes back unchanged.
std::string GetDisplayName(std::string_view library);

/// The type of `library` ("payment", "fraud", ...), or the empty text for an unknown id.
LibraryType GetLibraryType(std::string_view library);

/// Whether `library` can process that kind of payment method; false for unknown ids.
bool SupportsMethod(std::string_view library, PaymentMethodType type, PaymentMethodProvider provider);

/// The "connector-library" rule: passes when `text` is a library id.
bool ConnectorLibraryValidator(std::string_view text);

}  // namespace loom
