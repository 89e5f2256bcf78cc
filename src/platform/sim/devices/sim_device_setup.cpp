// The device tree as the setup library and the configuration manager show it on the
// simulated machine. Each device of the state is two nodes: the USB device node
// (enumerator USB) that exposes the printing interface, and its only child, the
// printing node (enumerator USBPRINT) with the hardware ids. A device that is not
// plugged in is a phantom: its nodes are not present and its interface is not listed.
// A printing node that was removed (and not brought back by a re-enumeration) is no
// child of its USB node.
#include "platform/sim/devices/sim_device_setup.h"

#include <mutex>

#include "common/text.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

namespace {

const SimDevice* ByUsbNode(const MachineState& state, const std::string& id) {
  for (const SimDevice& d : state.devices)
    if (d.present && text::EqualsNoCase(d.UsbNode(), id)) return &d;
  return nullptr;
}

const SimDevice* ByPrintingNode(const MachineState& state, const std::string& id) {
  for (const SimDevice& d : state.devices)
    if (DevicesState::NodePresent(d) && text::EqualsNoCase(d.instanceId, id)) return &d;
  return nullptr;
}

}  // namespace

DevInst SimDeviceSetup::NodeOf(const std::string& instanceId) {
  const std::string key = text::ToUpper(instanceId);
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i] == key) return static_cast<DevInst>(i + 1);
  nodes_.push_back(key);
  return static_cast<DevInst>(nodes_.size());
}

std::string SimDeviceSetup::IdOf(DevInst device) {
  if (device == 0 || device > nodes_.size()) return "";
  const std::string& key = nodes_[device - 1];
  if (const SimDevice* d = ByUsbNode(core_.state, key)) return d->UsbNode();
  if (const SimDevice* d = ByPrintingNode(core_.state, key)) return d->instanceId;
  return "";
}

uint32_t SimDeviceSetup::GetPresentInterfaceSet(const Guid& interfaceClass, DeviceInfoSet& set) {
  std::lock_guard lock(core_.mutex);
  std::vector<Interface> list;
  if (interfaceClass == kGuidDevInterfaceUsbPrint) {
    for (const SimDevice& d : core_.state.devices)
      if (d.present) list.push_back({d.InterfacePath(), d.UsbNode()});
  }
  set = nextSet_++;
  sets_[set] = std::move(list);
  return kOk;
}

uint32_t SimDeviceSetup::DestroyDeviceInfoList(DeviceInfoSet set) {
  std::lock_guard lock(core_.mutex);
  return sets_.erase(set) ? kOk : kErrorInvalidHandle;
}

uint32_t SimDeviceSetup::EnumDeviceInterface(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index) {
  std::lock_guard lock(core_.mutex);
  auto it = sets_.find(set);
  if (it == sets_.end()) return kErrorInvalidHandle;
  if (!(interfaceClass == kGuidDevInterfaceUsbPrint) || index >= it->second.size()) return kErrorNoMoreItems;
  return kOk;
}

uint32_t SimDeviceSetup::GetDeviceInterfaceDetail(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index,
                                                  uint32_t capacityBytes, uint32_t& requiredBytes,
                                                  std::string& devicePath, DevInst& device) {
  std::lock_guard lock(core_.mutex);
  auto it = sets_.find(set);
  if (it == sets_.end()) return kErrorInvalidHandle;
  if (!(interfaceClass == kGuidDevInterfaceUsbPrint) || index >= it->second.size()) return kErrorNoMoreItems;
  const Interface& i = it->second[index];
  requiredBytes = InterfaceDetailBytes(i.path);
  if (capacityBytes < requiredBytes) return kErrorInsufficientBuffer;
  devicePath = i.path;
  device = NodeOf(i.usbNode);
  return kOk;
}

ConfigRet SimDeviceSetup::GetDeviceIdSize(DevInst device, uint32_t& length) {
  std::lock_guard lock(core_.mutex);
  std::string id = IdOf(device);
  if (id.empty()) return ConfigRet::kInvalidDevNode;
  length = static_cast<uint32_t>(text::Utf16Length(id));
  return ConfigRet::kSuccess;
}

ConfigRet SimDeviceSetup::GetDeviceId(DevInst device, uint32_t capacityChars, std::string& id) {
  std::lock_guard lock(core_.mutex);
  std::string found = IdOf(device);
  if (found.empty()) return ConfigRet::kInvalidDevNode;
  if (text::Utf16Length(found) > capacityChars) return ConfigRet::kBufferSmall;
  id = found;
  return ConfigRet::kSuccess;
}

ConfigRet SimDeviceSetup::GetChild(DevInst device, DevInst& child) {
  std::lock_guard lock(core_.mutex);
  std::string id = IdOf(device);
  if (id.empty()) return ConfigRet::kInvalidDevNode;
  const SimDevice* d = ByUsbNode(core_.state, id);
  if (!d || !DevicesState::NodePresent(*d)) return ConfigRet::kNoSuchDevNode;
  child = NodeOf(d->instanceId);
  return ConfigRet::kSuccess;
}

ConfigRet SimDeviceSetup::GetHardwareIds(DevInst device, uint32_t capacityBytes, uint32_t& requiredBytes,
                                         std::vector<std::string>& ids) {
  std::lock_guard lock(core_.mutex);
  std::string id = IdOf(device);
  if (id.empty()) return ConfigRet::kInvalidDevNode;
  std::vector<std::string> list;
  if (const SimDevice* d = ByPrintingNode(core_.state, id)) list = d->HardwareIds();
  // The USB node's own ids are not modelled: it answers like a node without the value.
  if (list.empty()) return ConfigRet::kNoSuchValue;
  requiredBytes = MultiSzBytes(list);
  if (capacityBytes < requiredBytes) return ConfigRet::kBufferSmall;
  ids = list;
  return ConfigRet::kSuccess;
}

}  // namespace velmora::sim
