// SimDeviceSetup: the setup library's interface walk and the configuration manager's
// node calls on the simulated machine's device tree (docs/simulated-machine.md,
// "Device tree").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/device_setup.h"

namespace velmora::sim {

class Core;

class SimDeviceSetup : public platform::DeviceSetup {
 public:
  explicit SimDeviceSetup(Core& core) : core_(core) {}
  uint32_t GetPresentInterfaceSet(const platform::Guid& interfaceClass, platform::DeviceInfoSet& set) override;
  uint32_t DestroyDeviceInfoList(platform::DeviceInfoSet set) override;
  uint32_t EnumDeviceInterface(platform::DeviceInfoSet set, const platform::Guid& interfaceClass,
                               uint32_t index) override;
  uint32_t GetDeviceInterfaceDetail(platform::DeviceInfoSet set, const platform::Guid& interfaceClass, uint32_t index,
                                    uint32_t capacityBytes, uint32_t& requiredBytes, std::string& devicePath,
                                    platform::DevInst& device) override;
  platform::ConfigRet GetDeviceIdSize(platform::DevInst device, uint32_t& length) override;
  platform::ConfigRet GetDeviceId(platform::DevInst device, uint32_t capacityChars, std::string& id) override;
  platform::ConfigRet GetChild(platform::DevInst device, platform::DevInst& child) override;
  platform::ConfigRet GetHardwareIds(platform::DevInst device, uint32_t capacityBytes, uint32_t& requiredBytes,
                                     std::vector<std::string>& ids) override;
  uint32_t EnumDeviceNodes(const std::string& enumerator, std::vector<platform::DeviceNode>& nodes) override;
  platform::ConfigRet LocateDeviceNode(const std::string& instanceId, platform::DeviceNode& node) override;

 private:
  struct Interface {
    std::string path;
    std::string usbNode;  // the instance id of the node that exposes it
  };
  // The node number of an instance id (handed out once per id, from 1).
  platform::DevInst NodeOf(const std::string& instanceId);
  // The instance id of a node number that exists now ("" when it does not).
  std::string IdOf(platform::DevInst device);

  Core& core_;
  std::map<platform::DeviceInfoSet, std::vector<Interface>> sets_;
  platform::DeviceInfoSet nextSet_ = 0x5E70;
  std::vector<std::string> nodes_;  // node number - 1 -> instance id (upper case)
};

}  // namespace velmora::sim
