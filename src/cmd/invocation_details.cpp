#include "cmd/invocation_details.h"

#include "cmd/flags.h"
#include "cmd/init_config.h"

namespace loom {

Expected<Details> InvocationDetails() {
  return NewDetails(&SettingsLookup, DetailsFlags{flags::ArgProjectID, flags::ArgAccessToken,
                                                  flags::ArgAPIHost, flags::ArgRequestTimeout});
}

}  // namespace loom
