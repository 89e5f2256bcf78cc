// Win32DeviceSetup: the device setup port on the running Windows (SetupAPI and the
// configuration manager's calls that setupapi.dll exports).
#pragma once

#include "platform/device_setup.h"

namespace velmora::platform::win32 {

// Maps the device setup port onto SetupAPI and the configuration manager. An info set is an opaque
// integer holding an HDEVINFO, and each one from GetPresentInterfaceSet goes back through
// DestroyDeviceInfoList. The interface detail and hardware id reads take a size query first, then
// a read with the size it reported.
class Win32DeviceSetup : public DeviceSetup {
 public:
  uint32_t GetPresentInterfaceSet(const Guid& interfaceClass, DeviceInfoSet& set) override;
  uint32_t DestroyDeviceInfoList(DeviceInfoSet set) override;
  uint32_t EnumDeviceInterface(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index) override;
  uint32_t GetDeviceInterfaceDetail(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index,
                                    uint32_t capacityBytes, uint32_t& requiredBytes, std::string& devicePath,
                                    DevInst& device) override;
  ConfigRet GetDeviceIdSize(DevInst device, uint32_t& length) override;
  ConfigRet GetDeviceId(DevInst device, uint32_t capacityChars, std::string& id) override;
  ConfigRet GetChild(DevInst device, DevInst& child) override;
  ConfigRet GetHardwareIds(DevInst device, uint32_t capacityBytes, uint32_t& requiredBytes,
                           std::vector<std::string>& ids) override;
  uint32_t EnumDeviceNodes(const std::string& enumerator, std::vector<DeviceNode>& nodes) override;
  ConfigRet LocateDeviceNode(const std::string& instanceId, DeviceNode& node) override;
};

}  // namespace velmora::platform::win32
