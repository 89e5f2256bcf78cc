// The process-wide state every layer may read: a plain record that the application
// object fills during start-up (and keeps current), so that the layers below the
// application never reach up to it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native_window.h"

namespace velmora::base {

struct ProcessState {
  // The per-user settings key: HKEY_CURRENT_USER\software\<company>\<application>.
  std::string company;
  std::string application;
  // The current manufacturer profile's name (its `Name`): it selects the catalogue
  // section, the package folder of the driver set and the INF files, and it is the
  // brand.
  std::string profileName;
  // The main window (0 while there is none): the owner of message boxes.
  platform::NativeWindow mainWindow = platform::kNoOwner;
};

ProcessState& TheProcessState();

}  // namespace velmora::base
