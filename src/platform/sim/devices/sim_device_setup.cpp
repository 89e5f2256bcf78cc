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
#include "platform/sim/rules/rules.h"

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

// The USB hub every USB device node of the machine hangs from.
constexpr const char* kRootHub = "USB\\ROOT_HUB30\\4&2F4B1D2&0&0";

// Every node of the tree the removal walks, present or not, in state order: the
// PrintQueue software devices (SWD), the printing nodes (USBPRINT), the USB nodes (USB).
std::vector<DeviceNode> AllNodes(MachineState& state) {
  std::vector<DeviceNode> nodes;
  for (const SimPrintQueueDevice& q : state.printQueueDevices) {
    const SimDevice* parent = nullptr;
    for (const SimDevice& d : state.devices)
      if (DevicesState::NodeExists(d) && text::EqualsNoCase(d.instanceId, q.parentId)) parent = &d;
    const bool present = parent && DevicesState::NodePresent(*parent) && rules::HasPlugAndPlayQueue(state, q.parentId);
    nodes.push_back({q.instanceId, q.parentId, "PrintQueue", present ? kDevNodeStartedFlags : 0});
  }
  for (const SimDevice& d : state.devices)
    if (DevicesState::NodeExists(d))
      nodes.push_back({d.instanceId, d.UsbNode(), "Printer", DevicesState::NodePresent(d) ? kDevNodeStartedFlags : 0});
  for (const SimDevice& d : state.devices)
    nodes.push_back({d.UsbNode(), kRootHub, "USB", d.present ? kDevNodeStartedFlags : 0});
  return nodes;
}

}  // namespace

uint32_t SimDeviceSetup::EnumDeviceNodes(const std::string& enumerator, std::vector<DeviceNode>& nodes) {
  nodes.clear();
  if (enumerator.empty()) return kErrorInvalidData;
  std::lock_guard lock(core_.mutex);
  for (DeviceNode& node : AllNodes(core_.state)) {
    const size_t slash = node.instanceId.find('\\');
    if (text::EqualsNoCase(node.instanceId.substr(0, slash), enumerator)) nodes.push_back(std::move(node));
  }
  return kOk;
}

ConfigRet SimDeviceSetup::LocateDeviceNode(const std::string& instanceId, DeviceNode& node) {
  std::lock_guard lock(core_.mutex);
  for (DeviceNode& n : AllNodes(core_.state)) {
    if (!text::EqualsNoCase(n.instanceId, instanceId)) continue;
    node = std::move(n);
    return ConfigRet::kSuccess;
  }
  return ConfigRet::kNoSuchDevNode;
}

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
