// Device setup port: the setup library's (SetupAPI) interface walk and the
// configuration manager's (cfgmgr32) node calls the USB printer enumeration makes:
// the present devices that expose an interface class, each interface's detail (its
// device path and device node), a node's instance id with its size, its first child
// and its hardware-id list.
//
// Error domains: the SetupAPI calls answer a Win32 error number (0 = success,
// kErrorNoMoreItems past the last interface, kErrorInsufficientBuffer for a size
// query); the configuration-manager calls answer a `ConfigRet` (CONFIGRET,
// platform/errors.h), a type of its own, so it is never taken for a Win32 error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/guid.h"

namespace velmora::platform {

// GUID_DEVINTERFACE_USBPRINT {28D78FAD-5A12-11D1-AE5B-0000F803A8C2}: the USB printing
// interface class.
inline constexpr Guid kGuidDevInterfaceUsbPrint{0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};

using DeviceInfoSet = uintptr_t;  // HDEVINFO; 0 = none
// One device node of the device tree, present or not, with the properties the removal
// reads: its instance id, its parent's, its setup class name and its status flags.
struct DeviceNode {
  std::string instanceId;  // "SWD\PRINTENUM\{...}", "USBPRINT\...", "USB\VID_...\..."
  std::string parentId;    // "" when the parent cannot be read
  std::string className;   // the class property ("PrintQueue", "Printer", "USB"); "" when it has none
  // CM_Get_DevNode_Status's flags; 0 when the call fails, as it does for a node whose
  // device is not present (a phantom).
  uint32_t statusFlags = 0;
};
// Status flags of a present node (DN_DRIVER_LOADED | DN_STARTED | DN_NT_ENUMERATOR |
// DN_NT_DRIVER), what the simulated machine reports for one.
inline constexpr uint32_t kDevNodeStartedFlags = 0x0180000A;
using DevInst = uint32_t;         // DEVINST; 0 = none

// What SetupDiGetDeviceInterfaceDetail asks for a path: the detail record's size field
// and the path in UTF-16 with its terminator.
uint32_t InterfaceDetailBytes(const std::string& devicePath);
// The bytes of a REG_MULTI_SZ list in UTF-16: each string with its terminator, then one
// more terminator.
uint32_t MultiSzBytes(const std::vector<std::string>& list);

class DeviceSetup {
 public:
  virtual ~DeviceSetup() = default;

  // SetupDiGetClassDevs(&interfaceClass, no enumerator, no window,
  // DIGCF_PRESENT | DIGCF_DEVICEINTERFACE): the present devices exposing the class.
  virtual uint32_t GetPresentInterfaceSet(const Guid& interfaceClass, DeviceInfoSet& set) = 0;
  // SetupDiDestroyDeviceInfoList (kErrorInvalidHandle for a set that is not open).
  virtual uint32_t DestroyDeviceInfoList(DeviceInfoSet set) = 0;
  // SetupDiEnumDeviceInterfaces(set, no device, &interfaceClass, index): kOk while the
  // set has an interface at the index, kErrorNoMoreItems past the last one.
  virtual uint32_t EnumDeviceInterface(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index) = 0;
  // SetupDiGetDeviceInterfaceDetail of that interface with its device's
  // SP_DEVINFO_DATA. `capacityBytes` is the detail buffer the caller offers
  // (InterfaceDetailBytes of the path it expects): below the needed size the call
  // answers kErrorInsufficientBuffer with `requiredBytes`; otherwise it fills the path
  // and the interface's device node. kErrorNoMoreItems past the last interface.
  virtual uint32_t GetDeviceInterfaceDetail(DeviceInfoSet set, const Guid& interfaceClass, uint32_t index,
                                            uint32_t capacityBytes, uint32_t& requiredBytes, std::string& devicePath,
                                            DevInst& device) = 0;

  // CM_Get_Device_ID_Size: the node's instance id length in characters, without the
  // terminator. kInvalidDevNode for a node that is not there.
  virtual ConfigRet GetDeviceIdSize(DevInst device, uint32_t& length) = 0;
  // CM_Get_Device_ID into a buffer of `capacityChars` characters: kBufferSmall when the
  // id is longer (an id of exactly that length fits, unterminated, as on Windows).
  virtual ConfigRet GetDeviceId(DevInst device, uint32_t capacityChars, std::string& id) = 0;
  // CM_Get_Child: the node's first child; kNoSuchDevNode when it has none.
  virtual ConfigRet GetChild(DevInst device, DevInst& child) = 0;
  // CM_Get_DevNode_Registry_Property(CM_DRP_HARDWAREID): the node's hardware-id list.
  // With `capacityBytes` below MultiSzBytes of the list: kBufferSmall and
  // `requiredBytes`; kNoSuchValue when the node has no hardware ids.
  virtual ConfigRet GetHardwareIds(DevInst device, uint32_t capacityBytes, uint32_t& requiredBytes,
                                   std::vector<std::string>& ids) = 0;

  // The device tree walks of the removal. Every node of an enumerator ("SWD",
  // "USBPRINT"), present or not (SetupDiGetClassDevs(no class, enumerator, no window,
  // DIGCF_ALLCLASSES) and SetupDiEnumDeviceInfo up to the end), in the order the system
  // lists them, each read with DeviceNode's properties (the class by its property key,
  // DEVPKEY_Device_Class; the parent through CM_Get_Parent). A Win32 error number when
  // the list cannot be made (kErrorInvalidData for an empty enumerator).
  virtual uint32_t EnumDeviceNodes(const std::string& enumerator, std::vector<DeviceNode>& nodes) = 0;
  // The node of an instance id, present or not (CM_Locate_DevNode with
  // CM_LOCATE_DEVNODE_PHANTOM), read as above; kNoSuchDevNode when there is none.
  virtual ConfigRet LocateDeviceNode(const std::string& instanceId, DeviceNode& node) = 0;
};

}  // namespace velmora::platform
