/*
 * Accepts a key that the register holds exactly, or else one starting with the label prefix.
 */
#include "configuration/selector/predicate_keys_validator.h"

#include "configuration/selector/key_register.h"

namespace loom {

bool PredicateKeysValidator(std::string_view key) {
  if (KeyRegister().count(key) != 0) return true;
  return key.starts_with(kChargeLabelPrefix);
}

}  // namespace loom
