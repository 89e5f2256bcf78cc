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
};

}  // namespace velmora::platform
