// The configuration manager's node calls are taken from setupapi.dll, which exports
// them on every Windows version and is one of the system's known libraries, so no
// library of that name beside the program can stand in for it.
#include "platform/win32/win32_api.h"

#include <setupapi.h>
#include <cfgmgr32.h>
#include <devpropdef.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win32/devices/win32_device_setup.h"

namespace velmora::platform::win32 {

namespace {

// Copies the fields one by one. Data4 takes its eight bytes straight from data4.
GUID ToGuid(const Guid& g) {
  GUID out;
  out.Data1 = g.data1;
  out.Data2 = g.data2;
  out.Data3 = g.data3;
  std::memcpy(out.Data4, g.data4.data(), sizeof out.Data4);
  return out;
}

// DeviceInfoSet carries the HDEVINFO as an integer. This only casts it back.
HDEVINFO SetOf(DeviceInfoSet set) { return reinterpret_cast<HDEVINFO>(set); }

// The raw CONFIGRET value passes through unchanged, CR_SUCCESS included.
ConfigRet Cr(CONFIGRET cr) { return ConfigRet{static_cast<uint32_t>(cr)}; }

// A node's instance id ("" when it cannot be read).
std::string NodeId(DEVINST node) {
  // The size excludes the terminator, so the buffer has one more zeroed character and the end
  // search is bounded by it.
  ULONG len = 0;
  if (::CM_Get_Device_ID_Size(&len, node, 0) != CR_SUCCESS) return "";
  std::vector<wchar_t> buffer(len + 1, L'\0');
  if (::CM_Get_Device_IDW(node, buffer.data(), len + 1, 0) != CR_SUCCESS) return "";
  return Narrow(std::wstring_view(buffer.data(), wcsnlen(buffer.data(), len + 1)));
}

// CM_Get_DevNode_PropertyW (Vista and later), looked up in setupapi.dll, which the
// program links and which is one of the system's known libraries.
using GetDevNodePropertyFn = CONFIGRET(WINAPI*)(DEVINST, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, PULONG, ULONG);

// DEVPKEY_Device_Class {a45c254e-df1c-4efd-8020-67d146a850e0}, 9.
const DEVPROPKEY kDevPKeyDeviceClass{{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 9};

// The node's class name by its property key; where the configuration manager has no
// property calls (before Vista), the class registry property. "" when it has none.
std::string NodeClass(DEVINST node) {
  // Looked up once, on the first call, and kept for the program's life. It is null where
  // setupapi.dll lacks the call, and that selects the registry branch.
  static const GetDevNodePropertyFn getProperty =
      LookUp<GetDevNodePropertyFn>(L"setupapi.dll", "CM_Get_DevNode_PropertyW");
  wchar_t buffer[1025] = {};
  // One wchar_t is held back from the size the system may fill, so the 1025-character buffer stays
  // terminated. The end search below is bounded at 1024 characters.
  ULONG bytes = sizeof buffer - sizeof(wchar_t);
  if (getProperty) {
    DEVPROPTYPE type = 0;
    // A class stored as anything but a string counts as no class.
    if (getProperty(node, &kDevPKeyDeviceClass, &type, reinterpret_cast<PBYTE>(buffer), &bytes, 0) != CR_SUCCESS ||
        type != DEVPROP_TYPE_STRING)
      return "";
  } else {
    ULONG type = 0;
    if (::CM_Get_DevNode_Registry_PropertyW(node, CM_DRP_CLASS, &type, buffer, &bytes, 0) != CR_SUCCESS) return "";
  }
  return Narrow(std::wstring_view(buffer, wcsnlen(buffer, 1024)));
}

// Each read that fails leaves its field at its default, so a node with no parent has an empty
// parentId.
DeviceNode ReadNode(DEVINST node, const std::string& instanceId) {
  DeviceNode out;
  out.instanceId = instanceId;
  out.className = NodeClass(node);
  DEVINST parent = 0;
  if (::CM_Get_Parent(&parent, node, 0) == CR_SUCCESS) out.parentId = NodeId(parent);
  ULONG status = 0, problem = 0;
  if (::CM_Get_DevNode_Status(&status, &problem, node, 0) == CR_SUCCESS) out.statusFlags = status;
  return out;
}

}  // namespace

// On failure set is 0. Otherwise the caller releases the set with DestroyDeviceInfoList.
uint32_t Win32DeviceSetup::GetPresentInterfaceSet(const Guid& interfaceClass, DeviceInfoSet& set) {
  GUID guid = ToGuid(interfaceClass);
  HDEVINFO h = ::SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (h == INVALID_HANDLE_VALUE) {
    set = 0;
    return LastErrorOr(kErrorInvalidFunction);
  }
  set = reinterpret_cast<DeviceInfoSet>(h);
  return kOk;
}

uint32_t Win32DeviceSetup::DestroyDeviceInfoList(DeviceInfoSet set) {
  return ::SetupDiDestroyDeviceInfoList(SetOf(set)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

// Only tests whether an interface exists at index. Past the last one, the system's error is
// returned, usually ERROR_NO_MORE_ITEMS.
uint32_t Win32DeviceSetup::EnumDeviceInterface(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index) {
  GUID guid = ToGuid(interfaceClass);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  return ::SetupDiEnumDeviceInterfaces(SetOf(set), nullptr, &guid, index, &data) ? kOk
                                                                                 : LastErrorOr(kErrorNoMoreItems);
}

// A capacityBytes below the fixed record size is a size query that fills requiredBytes. A later
// call with that many bytes fills devicePath and device. The interface is enumerated again by
// index each time, so both calls need the same index and class. For example, a query answering 200
// bytes, followed by a call with 200, gives 25 uint64_t slots.
uint32_t Win32DeviceSetup::GetDeviceInterfaceDetail(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index,
                                                    uint32_t capacityBytes, uint32_t& requiredBytes,
                                                    std::string& devicePath, DevInst& device) {
  GUID guid = ToGuid(interfaceClass);
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  if (!::SetupDiEnumDeviceInterfaces(SetOf(set), nullptr, &guid, index, &data)) return LastErrorOr(kErrorNoMoreItems);
  DWORD required = 0;
  if (capacityBytes < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
    // The size query.
    if (::SetupDiGetDeviceInterfaceDetailW(SetOf(set), &data, nullptr, 0, &required, nullptr)) return kOk;
    uint32_t error = LastErrorOr(kErrorInsufficientBuffer);
    requiredBytes = required;
    return error;
  }
  // A buffer of the asked size, aligned for the record.
  std::vector<uint64_t> storage((capacityBytes + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  // The uint64_t storage aligns the record. cbSize must be the fixed record size, not the buffer
  // size.
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof info;
  if (!::SetupDiGetDeviceInterfaceDetailW(SetOf(set), &data, detail, capacityBytes, &required, &info)) {
    requiredBytes = required;
    return LastErrorOr(kErrorInsufficientBuffer);
  }
  // The path ends at its terminator within the buffer.
  const size_t units = (capacityBytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
  devicePath = Narrow(std::wstring_view(detail->DevicePath, wcsnlen(detail->DevicePath, units)));
  device = info.DevInst;
  requiredBytes = required;
  return kOk;
}

// Without DIGCF_PRESENT, nodes whose device is absent are listed too. A node whose instance id
// cannot be read is left out.
uint32_t Win32DeviceSetup::EnumDeviceNodes(const std::string& enumerator, std::vector<DeviceNode>& nodes) {
  nodes.clear();
  if (enumerator.empty()) return kErrorInvalidData;
  const std::wstring wide = Wide(enumerator);
  HDEVINFO set = ::SetupDiGetClassDevsW(nullptr, wide.c_str(), nullptr, DIGCF_ALLCLASSES);
  if (set == INVALID_HANDLE_VALUE) return LastErrorOr(kErrorInvalidFunction);
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof info;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &info); ++i) {
    std::string id = NodeId(info.DevInst);
    if (!id.empty()) nodes.push_back(ReadNode(info.DevInst, id));
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return kOk;
}

// CM_LOCATE_DEVNODE_PHANTOM also finds nodes whose device is not present. The id is read back from
// the node, not copied from the argument.
ConfigRet Win32DeviceSetup::LocateDeviceNode(const std::string& instanceId, DeviceNode& node) {
  std::wstring wide = Wide(instanceId);
  DEVINST found = 0;
  CONFIGRET cr = ::CM_Locate_DevNodeW(&found, wide.data(), CM_LOCATE_DEVNODE_PHANTOM);
  if (cr != CR_SUCCESS) return Cr(cr);
  node = ReadNode(found, NodeId(found));
  return ConfigRet::kSuccess;
}

ConfigRet Win32DeviceSetup::GetDeviceIdSize(DevInst device, uint32_t& length) {
  ULONG len = 0;
  CONFIGRET cr = ::CM_Get_Device_ID_Size(&len, device, 0);
  length = len;
  return Cr(cr);
}

// The vector holds one zeroed character beyond capacityChars, so the end search always stops
// inside it. id is left untouched on failure.
ConfigRet Win32DeviceSetup::GetDeviceId(DevInst device, uint32_t capacityChars, std::string& id) {
  std::vector<wchar_t> buffer(capacityChars + 1, L'\0');
  CONFIGRET cr = ::CM_Get_Device_IDW(device, buffer.data(), capacityChars, 0);
  if (cr == CR_SUCCESS) id = Narrow(std::wstring_view(buffer.data(), wcsnlen(buffer.data(), capacityChars)));
  return Cr(cr);
}

// child is written only on success, so on failure it keeps its earlier value.
ConfigRet Win32DeviceSetup::GetChild(DevInst device, DevInst& child) {
  DEVINST c = 0;
  CONFIGRET cr = ::CM_Get_Child(&c, device, 0);
  if (cr == CR_SUCCESS) child = c;
  return Cr(cr);
}

// A capacityBytes of 0 passes a null buffer, so the call only reports requiredBytes. ids is
// replaced only on success.
ConfigRet Win32DeviceSetup::GetHardwareIds(DevInst device, uint32_t capacityBytes, uint32_t& requiredBytes,
                                           std::vector<std::string>& ids) {
  ULONG type = 0;
  ULONG length = capacityBytes;
  std::vector<wchar_t> buffer(capacityBytes / sizeof(wchar_t) + 2, L'\0');
  CONFIGRET cr = ::CM_Get_DevNode_Registry_PropertyW(device, CM_DRP_HARDWAREID, &type,
                                                     capacityBytes ? buffer.data() : nullptr, &length, 0);
  requiredBytes = length;
  if (cr != CR_SUCCESS) return Cr(cr);
  // REG_MULTI_SZ: strings up to the empty one, never past what was filled.
  ids.clear();
  // Bounded both by what the system reported and by the buffer. For example, 40 bytes reported
  // with a capacity of 40 gives 20 characters. The loop steps past each terminator until it meets
  // an empty string.
  const size_t units = std::min<size_t>(length / sizeof(wchar_t), buffer.size() - 2);
  for (size_t i = 0; i < units && buffer[i] != L'\0';) {
    size_t n = wcsnlen(buffer.data() + i, units - i);
    ids.push_back(Narrow(std::wstring_view(buffer.data() + i, n)));
    i += n + 1;
  }
  return ConfigRet::kSuccess;
}

}  // namespace velmora::platform::win32
