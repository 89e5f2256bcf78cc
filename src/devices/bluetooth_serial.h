// The serial-port side of a paired Bluetooth printer: its serial-port service, the COM
// port the system makes for it, and removing the device's pairing.
#pragma once

#include <functional>
#include <string>

#include "catalogue/driver_model.h"

namespace velmora::devices {

inline constexpr const char* kEnableSerialFailed = "启用蓝牙串口服务失败. 错误码: %d. 错误描述: %s.";
inline constexpr const char* kNoServices = "枚举蓝牙服务为空. 错误码: %d. 错误描述: %s.";
inline constexpr const char* kEnumServicesFailed = "枚举蓝牙服务失败. 错误码: %d. 错误描述: %s.";

// Enables the device's serial-port service when it is not installed; false (reported
// in red) when that fails or the device has no services afterwards.
bool EnableSerialService(const catalogue::DriverModelRecord& record);

// Restarts the print spooler; true when it runs again. (The engine's service
// controller: the install route passes it in, devices and engine being peers.)
using SpoolerRestart = std::function<bool()>;

// Finds the COM port of the selection's device (the first serial-port interface whose
// path holds the Bluetooth address) and stores it as the selection's port name; true
// when the spooler lists that port, after one spooler restart when it did not yet.
bool FindBluetoothPort(catalogue::DriverModelRecord& selection, const SpoolerRestart& restartSpooler);

// Removes the pairing of the device with that address text (pairs of hexadecimal
// digits, most significant byte first; any other character counts as 0; an odd length
// ends with a half pair). False unless the text gives 6 bytes and the removal worked;
// a failed removal (or any in debug mode) is reported in black.
bool RemoveBluetoothDevice(const std::string& addressText);

}  // namespace velmora::devices
