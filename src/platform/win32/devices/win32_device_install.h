// Win32DeviceInstall: the device installation port on newdev (looked up at run time),
// SetupAPI and cfgmgr32 (looked up at run time). See docs/platform-win32.md.
#pragma once

#include "platform/device_install.h"

namespace velmora::platform::win32 {

class Win32DeviceInstall : public DeviceInstall {
 public:
  uint32_t UpdateDriverForPlugAndPlayDevices(const std::string& hardwareId, const std::string& infPath,
                                             bool& restartNeeded) override;
  uint32_t RemoveDevice(const std::string& instanceId, bool& restartNeeded) override;
  ConfigRet RescanDevices() override;
  uint32_t EnumUsbPrintingDevices(std::vector<UsbPrintingDevice>& devices) override;
};

}  // namespace velmora::platform::win32
