/*
 * Writes one value into the setup section through the base profile helpers and returns the
 * helper's success flag.
 */
#include "wizard/wizard_state.h"

#include "base/settings.h"

namespace velmora::wizard {

bool WriteSetupInt(std::string_view name, int32_t value) {
  // The name is copied into an owned string because the profile helper takes a std::string.
  return base::WriteProfileInt(kSetupModeSection, std::string(name), value);
}

bool WriteSetupString(std::string_view name, const std::string& value) {
  return base::WriteProfileString(kSetupModeSection, std::string(name), value);
}

}  // namespace velmora::wizard
