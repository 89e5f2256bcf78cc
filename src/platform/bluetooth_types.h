// Portable form of the platform's BLUETOOTH_DEVICE_INFO record.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace velmora::platform {

struct BluetoothDeviceInfo {
  uint32_t size = 0;            // dwSize as the platform fills it
  uint64_t address = 0;         // 48-bit device address
  uint32_t classOfDevice = 0;
  bool connected = false;
  bool remembered = false;
  bool authenticated = false;
  LocalTime lastSeen{0, 0, 0, 0, 0, 0, 0};
  LocalTime lastUsed{0, 0, 0, 0, 0, 0, 0};
  std::string name;
};

}  // namespace velmora::platform
