// Device installation port: the few calls of the device installer (newdev), the setup
// library's device functions (SetupAPI) and the configuration manager (cfgmgr32) that
// the packaged device installer and the installer service make: install an INF's
// driver for the present devices of a hardware id, remove a device node, re-enumerate
// the device tree, and list the present USB printing devices.
//
// Error domains:
// - UpdateDriverForPlugAndPlayDevices, RemoveDevice and EnumUsbPrintingDevices answer a
//   Win32 error number (0 = success), the setup library's own numbers among them
//   (APPLICATION_ERROR_MASK | ERROR_SEVERITY_ERROR | n, 0xE0000nnn, below);
// - RescanDevices answers a configuration-manager code (`ConfigRet`, CONFIGRET, of
//   platform/errors.h), a type of its own, so it can never be taken for a Win32 error
//   number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace velmora::platform {

// Configuration-manager answers (ConfigRet, platform/errors.h) of this port besides the
// named ones, and the code as a number.
inline constexpr ConfigRet kConfigRetCallNotImplemented = static_cast<ConfigRet>(0x34);  // CR_CALL_NOT_IMPLEMENTED
constexpr uint32_t Value(ConfigRet cr) { return static_cast<uint32_t>(cr); }

// The setup library's error numbers the ports answer with (Win32 domain).
enum : uint32_t {
  kErrorExpectedSectionName = 0xE0000000,  // a line before the INF's first section
  kErrorBadSectionNameLine = 0xE0000001,   // "[" without "]"
  kErrorWrongInfStyle = 0xE0000100,        // no Windows NT-style [Version] signature
  kErrorInvalidDevinstName = 0xE0000205,   // an instance id that is no device instance id
  kErrorNoSuchDevinst = 0xE000020B,        // no (present) device of that id
  kErrorNoCompatDrivers = 0xE0000228,      // the INF has no driver for the hardware id
  kErrorInWow64 = 0xE0000235,              // a 32-bit process on 64-bit Windows
};

// A present device node of the USB printing class: the printer node below a USB
// printing interface (enumerator USBPRINT).
struct UsbPrintingDevice {
  std::string instanceId;  // "USBPRINT\VELMORAVL-430T\7&1A2B3C&0&USB001"
  std::string hardwareId;  // its first hardware id: "USBPRINT\VelmoraVL-430TC477"
  std::string portName;    // "USB001": the text after the last "&" of the instance id
};

class DeviceInstall {
 public:
  virtual ~DeviceInstall() = default;

  // UpdateDriverForPlugAndPlayDevices(no window, hardware id, full INF path,
  // INSTALLFLAG_FORCE, &reboot): installs the INF's driver for every present device
  // whose hardware ids include `hardwareId`. `restartNeeded` is the reboot flag the
  // call gives back. kErrorNoSuchDevinst when no present device has the id,
  // kErrorNoCompatDrivers when the INF has no driver for it, kErrorFileNotFound /
  // kErrorPathNotFound for a missing INF, the setup library's INF errors, kErrorInWow64
  // for a 32-bit process on 64-bit Windows. newdev.dll is looked up at run time
  // (kErrorModNotFound / kErrorProcNotFound where it is missing).
  virtual uint32_t UpdateDriverForPlugAndPlayDevices(const std::string& hardwareId, const std::string& infPath,
                                                     bool& restartNeeded) = 0;

  // Removes the device node of that instance id (SetupDiOpenDeviceInfo, DIF_REMOVE with
  // DI_REMOVEDEVICE_GLOBAL through the class installer); `restartNeeded` when the
  // device's install parameters ask for a restart (DI_NEEDREBOOT / DI_NEEDRESTART).
  // kErrorNoSuchDevinst for an unknown id, kErrorInvalidDevinstName for text that is no
  // instance id. A node whose device is still plugged in comes back at the next
  // re-enumeration.
  virtual uint32_t RemoveDevice(const std::string& instanceId, bool& restartNeeded) = 0;

  // CM_Locate_DevNode(root) and CM_Reenumerate_DevNode(root, CM_REENUMERATE_SYNCHRONOUS):
  // the bus drivers look for arrived and departed devices; new ones are installed.
  // cfgmgr32.dll is looked up at run time (kConfigRetCallNotImplemented where it is missing).
  virtual ConfigRet RescanDevices() = 0;

  // The present device nodes of the enumerator USBPRINT (SetupDiGetClassDevs with
  // DIGCF_ALLCLASSES | DIGCF_PRESENT), in the order the system lists them.
  virtual uint32_t EnumUsbPrintingDevices(std::vector<UsbPrintingDevice>& devices) = 0;
};

// The port a USB printing device's node stands for: the text after the last "&" of
// its instance id (the whole id when it has none).
std::string UsbPortOfInstanceId(const std::string& instanceId);

}  // namespace velmora::platform
