// The driver model record: the current selection, each found USB or Bluetooth
// device and each command-line request.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "platform/bluetooth_types.h"

namespace velmora::catalogue {

inline constexpr std::string_view kDefaultPin = "6729";

struct DriverModelRecord {
  CatalogueRef ref;
  std::string modelName;
  std::string printerName;
  std::string deviceInterfacePath;
  std::string deviceInstanceId;
  std::string childDeviceInstanceId;
  std::string vid;
  std::string pid;
  std::string hardwareId;
  std::string portName;
  int installed = 0;
  int foundByUsbScan = 0;
  uintptr_t radioHandle = 0;
  std::string pin{kDefaultPin};
  platform::BluetoothDeviceInfo bluetoothInfo{};
  std::string bluetoothAddress;
  std::string ipAddress;

  // Reset for a new set-up: empties the printer name, device instance ids, VID, PID,
  // hardware id and port name, zeroes the flags and the radio handle and restores the
  // default PIN; keeps the catalogue reference, model name, interface path, Bluetooth
  // information and address, and IP address.
  void ResetForNewSetup();
};

}  // namespace velmora::catalogue
