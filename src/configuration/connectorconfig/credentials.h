#pragma once

// The contract of every connector library's credentials record: the typed
// form of a connector's opaque "configuration" payload, with the fixed
// capability answers of its library. Its JSON reading, writing and
// validation come from RecordObject, implemented by CredentialsOf.

#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/payment_method.h"
#include "configuration/environment/mode.h"
#include "configuration/v1/connector/connector.h"
#include "record/record_object.h"
#include "record/rule_check.h"
#include "record/walk_state.h"
#include "util/expected.h"

namespace loom {

/// A connector library id, such as "stripe" or "paypal-expresscheckout".
using Library = std::string;

/// What a library does: "payment", "fraud", "recoveryAgent" or "methodUpdater".
using LibraryType = std::string;

/// A credentials record of one connector library.
class Credentials : public RecordObject {
 public:
  /// Whether a plan in environment mode `mode` may use these credentials.
  virtual bool CanPlanModeUse(Mode mode) const = 0;
  /// Fills the record from `bytes`, which must hold exactly one JSON value;
  /// keys the record does not have are skipped.
  virtual Expected<void> FromJson(std::string_view bytes) = 0;
  /// The record's library id.
  virtual Library GetLibrary() const = 0;
  /// The secret text fields, in a fixed order, for reading or replacing in
  /// place; an absent optional field gives a null pointer.
  virtual std::vector<std::string*> GetSecureFields() = 0;
  /// What the library does; always one entry.
  virtual std::vector<LibraryType> GetSupportedTypes() const = 0;
  /// Whether the library acts as a recovery agent.
  virtual bool IsRecoveryAgent() const = 0;
  /// Whether these credentials can process that kind of payment method.
  virtual bool SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const = 0;
  /// Whether strong customer authentication can be run with these credentials.
  virtual bool SupportsSca() const = 0;
  /// A connector of this record's library carrying the record as its payload.
  virtual Connector ToConnector() const = 0;
  /// Never fails: field rules are applied by the rule walk instead.
  virtual Expected<void> Validate() const = 0;

  /// Validates the record on its own; locations start with its record name.
  ValidationResult ValidateFields(const RuleEnvironment& env) const {
    ValidationResult out;
    std::string location(GetRecordName());
    ValidateInto(location, out, env);
    return out;
  }
};

}  // namespace loom
