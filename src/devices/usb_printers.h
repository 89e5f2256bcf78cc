// The USB printer walks: the bare walk of the printing interfaces
// (EnumUsbPrinterInterfaces, for the command line's device listing) and the wizard's
// walk (EnumUsbPrinters), which keeps the printers that match a catalogue model and
// merges them into a CPrinterDevices list; whether a queue serves a device
// (IsPrinterInstalled), the look-up by model and the Bluetooth-name query.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/connection_kinds.h"
#include "catalogue/catalogue.h"
#include "catalogue/driver_model.h"
#include "devices/printer_devices.h"

namespace velmora::devices {

// What the wizard's walk matches against: the catalogue, the current manufacturer's
// section and the current port kind.
struct UsbScanContext {
  const catalogue::Catalogue* catalogue = nullptr;
  std::string manufacturer;
  int32_t portKind = base::kPortUsb;  // which printers it keeps: the kind's UsbModels
};

// The bare walk. `opened` is false when the device list could not be opened at all.
std::vector<catalogue::DriverModelRecord> EnumUsbPrinterInterfaces(bool* opened = nullptr);

// The wizard's walk and merge into `devices` (list and changed flag).
void EnumUsbPrinters(CPrinterDevices& devices, const UsbScanContext& context);

// Whether a print queue serves the device (its PnPData names the device's printing
// node, or its driver and port are the record's model and port); stored in
// record.installed.
bool IsPrinterInstalled(catalogue::DriverModelRecord& record);

// The first device of the list whose model name equals `modelName` exactly.
catalogue::DriverModelRecord* FindDeviceByModel(CPrinterDevices& devices, std::string_view modelName);

// The Bluetooth name a USB-attached printer reports over the device channel ("" when
// it cannot be opened or does not answer).
std::string GetBluetoothName(const std::string& devicePath);

// The Bluetooth-name query's request.
inline constexpr uint8_t kBluetoothNameRequest[] = {0x10, 0xFF, 0x30, 0x11};

}  // namespace velmora::devices
