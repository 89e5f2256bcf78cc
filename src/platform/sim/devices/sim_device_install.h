// SimDeviceInstall: the device installation port on the simulated machine
// (docs/simulated-machine.md, "Device installation").
#pragma once

#include "platform/device_install.h"

namespace velmora::sim {

class Core;

// Works on the Core it is built with, which must outlive it; every method reads or changes the
// core's state under the core's mutex.
class SimDeviceInstall : public platform::DeviceInstall {
 public:
  explicit SimDeviceInstall(Core& core) : core_(core) {}
  // Installs the INF's printer driver for the present nodes of the hardware id; restartNeeded
  // becomes true only on success and when any matching device needs a restart.
  uint32_t UpdateDriverForPlugAndPlayDevices(const std::string& hardwareId, const std::string& infPath,
                                             bool& restartNeeded) override;
  uint32_t RemoveDevice(const std::string& instanceId, bool& restartNeeded) override;
  platform::ConfigRet RescanDevices() override;
  uint32_t EnumUsbPrintingDevices(std::vector<platform::UsbPrintingDevice>& devices) override;

 private:
  Core& core_;
};

}  // namespace velmora::sim
