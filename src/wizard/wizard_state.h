// What the wizard's pages share, held by the application object and handed to the
// main window: the operation request (settings, profile, current selection, deletion
// and update lists), the found printers, the remembered manufacturer and the network
// configuration method. Pages read it when they are entered and write it when the user
// chooses; the setup settings they change are also written to the registry section
// "SetupMode".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/printer_devices.h"
#include "engine/operation_state.h"

namespace velmora::wizard {

inline constexpr const char* kSetupModeSection = "SetupMode";

struct WizardState {
  engine::OperationState& op;
  devices::CPrinterDevices& devices;
  // The registry value Manufacturer as read at start (and as the manufacturer page
  // writes it).
  std::string& manufacturer;
  // ConfigTcpMonMethod: 0 network search, 1 over USB, 2 over Bluetooth, 3 fixed address.
  int32_t& configTcpMonMethod;
};

// Writes one value of the registry section "SetupMode" (the caller changes the
// in-memory setting itself).
bool WriteSetupInt(std::string_view name, int32_t value);
bool WriteSetupString(std::string_view name, const std::string& value);

}  // namespace velmora::wizard
