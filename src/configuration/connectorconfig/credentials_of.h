#pragma once

// The common part of every credentials record: JSON reading, writing and
// validation from the record's field table (RecordObjectOf, as for document
// bodies), and the answers most libraries share. `Derived` declares
// `kRecordName`, `kLibrary` and `Fields()`, and overrides the answers its
// library gives differently.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/connectorconfig/credentials.h"
#include "configuration/connectorconfig/library.h"
#include "json/document.h"
#include "record/record_object.h"
#include "record/record_writer.h"

namespace loom {

/// Implements `Credentials` for a record with a field table.
template <class Derived>
class CredentialsOf : public RecordObjectOf<Derived, Credentials> {
 public:
  bool CanPlanModeUse(Mode) const override { return true; }

  Expected<void> FromJson(std::string_view bytes) override {
    JsonDocument doc(bytes);
    TRY_ASSIGN(const JsonValue* value, doc.WholeValue());
    ReadContext ctx{false, {Derived::kRecordName}};
    return this->ReadJson(*value, ctx);
  }

  Library GetLibrary() const override { return Library(Derived::kLibrary); }
  std::vector<std::string*> GetSecureFields() override { return {}; }
  std::vector<LibraryType> GetSupportedTypes() const override { return {GetLibraryType(Derived::kLibrary)}; }
  bool IsRecoveryAgent() const override { return false; }

  bool SupportsMethod(PaymentMethodType type, PaymentMethodProvider provider) const override {
    return loom::SupportsMethod(Derived::kLibrary, type, provider);
  }

  bool SupportsSca() const override { return false; }

  Connector ToConnector() const override {
    Connector connector;
    connector.Library = Library(Derived::kLibrary);
    connector.Configuration.data = RecordToJson(static_cast<const Derived&>(*this));
    return connector;
  }

  Expected<void> Validate() const override { return Ok(); }

 protected:
  /// Present and not the empty text.
  static bool Filled(const std::optional<std::string>& text) { return text && !text->empty(); }
  /// Not the empty text.
  static bool Filled(const std::string& text) { return !text.empty(); }
  /// A secure-field reference: null while the value is absent.
  static std::string* SecureRef(std::optional<std::string>& text) { return text ? &*text : nullptr; }
  /// False only for a non-production plan and one of the library's production
  /// environments; the comparison is exact.
  static bool PlanModeAllows(Mode mode, std::string_view environment,
                             std::initializer_list<std::string_view> production) {
    if (mode != kNonProductionMode) return true;
    for (std::string_view name : production) {
      if (environment == name) return false;
    }
    return true;
  }
};

}  // namespace loom
