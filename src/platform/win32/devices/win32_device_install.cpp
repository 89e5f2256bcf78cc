/*
 * Installs drivers, removes device instances, rescans the device tree and lists USB printing
 * devices through the system's setup and configuration manager libraries. newdev.dll and
 * cfgmgr32.dll are loaded from the system folder by full path for each call and freed when the
 * call returns, so a pointer from Find is only usable while its SystemLibrary lives.
 * DeviceInfoList destroys each device information set on every return path. Each method answers a
 * Windows error code, with a fixed fallback code when the system leaves none.
 */
#include "platform/win32/win32_api.h"
// After win32_api.h: the setup library's device functions and the configuration manager.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <vector>

#include "platform/errors.h"
#include "platform/win32/devices/win32_device_install.h"

namespace velmora::platform::win32 {

namespace {

constexpr DWORD kInstallFlagForce = 0x00000001;  // INSTALLFLAG_FORCE (newdev.h)

// A library of the system folder, loaded by its full path so that a file of the same
// name beside the program (the packaged tools run from the working folder) is never
// taken instead. Freed when it goes.
class SystemLibrary {
 public:
  // A folder length of MAX_PATH or more did not fit the buffer, so it counts as a failure. On any
  // failure module_ stays null and error_ holds the reason.
  explicit SystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
      error_ = LastErrorOr(kErrorModNotFound);
      return;
    }
    std::wstring path(folder, length);
    path += L"\\";
    path += name;
    module_ = ::LoadLibraryW(path.c_str());
    if (!module_) error_ = LastErrorOr(kErrorModNotFound);
  }
  ~SystemLibrary() {
    if (module_) ::FreeLibrary(module_);
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // The function's address, or null with Error() set.
  template <typename F>
  F Find(const char* function) {
    // With no module, error_ still holds the load failure, so the caller reports why the library
    // is missing rather than a lookup error.
    if (!module_) return nullptr;
    FARPROC proc = ::GetProcAddress(module_, function);
    if (!proc) {
      error_ = LastErrorOr(kErrorProcNotFound);
      return nullptr;
    }
    return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
  }
  uint32_t Error() const { return error_; }

 private:
  HMODULE module_ = nullptr;
  uint32_t error_ = 0;
};

// Owns a device information set and destroys it when it goes out of scope. An INVALID_HANDLE_VALUE
// set is held but never destroyed, so callers test valid() first.
class DeviceInfoList {
 public:
  explicit DeviceInfoList(HDEVINFO set) : set_(set) {}
  ~DeviceInfoList() {
    if (set_ != INVALID_HANDLE_VALUE) ::SetupDiDestroyDeviceInfoList(set_);
  }
  DeviceInfoList(const DeviceInfoList&) = delete;
  DeviceInfoList& operator=(const DeviceInfoList&) = delete;
  HDEVINFO get() const { return set_; }
  bool valid() const { return set_ != INVALID_HANDLE_VALUE; }

 private:
  HDEVINFO set_;
};

// The first call gives the size with its terminator and the second the length without it. A length
// at or above that size means the answer changed between the calls. On any failure the path goes
// through as given.
std::wstring FullPath(const std::string& path) {
  std::wstring wide = Wide(path);
  DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  return full;
}

}  // namespace

// The newdev function is looked up on each call, so a system without it answers with the lookup's
// error. restartNeeded is false on every failure.
uint32_t Win32DeviceInstall::UpdateDriverForPlugAndPlayDevices(const std::string& hardwareId,
                                                               const std::string& infPath, bool& restartNeeded) {
  restartNeeded = false;
  using UpdateDriver = BOOL(WINAPI*)(HWND, LPCWSTR, LPCWSTR, DWORD, PBOOL);
  SystemLibrary newdev(L"newdev.dll");
  UpdateDriver update = newdev.Find<UpdateDriver>("UpdateDriverForPlugAndPlayDevicesW");
  if (!update) return newdev.Error();
  BOOL reboot = FALSE;
  if (!update(nullptr, Wide(hardwareId).c_str(), FullPath(infPath).c_str(), kInstallFlagForce, &reboot))
    return LastErrorOr(kErrorInvalidFunction);
  restartNeeded = reboot != FALSE;
  return kOk;
}

// Opens the one instance into a fresh empty set, attaches DIF_REMOVE parameters for all hardware
// profiles, and lets the class installer remove it. The parameters must be set before the
// installer is called. If the install parameters cannot be read afterwards, the removal still
// counts as done and restartNeeded stays false.
uint32_t Win32DeviceInstall::RemoveDevice(const std::string& instanceId, bool& restartNeeded) {
  restartNeeded = false;
  DeviceInfoList list(::SetupDiCreateDeviceInfoList(nullptr, nullptr));
  if (!list.valid()) return LastErrorOr(kErrorNotEnoughMemory);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  if (!::SetupDiOpenDeviceInfoW(list.get(), Wide(instanceId).c_str(), nullptr, 0, &device))
    return LastErrorOr(kErrorNoSuchDevinst);
  SP_REMOVEDEVICE_PARAMS params{};
  params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  params.ClassInstallHeader.InstallFunction = DIF_REMOVE;
  params.Scope = DI_REMOVEDEVICE_GLOBAL;
  params.HwProfile = 0;
  if (!::SetupDiSetClassInstallParamsW(list.get(), &device, &params.ClassInstallHeader, sizeof params) ||
      !::SetupDiCallClassInstaller(DIF_REMOVE, list.get(), &device))
    return LastErrorOr(kErrorInvalidFunction);
  SP_DEVINSTALL_PARAMS_W install{};
  install.cbSize = sizeof install;
  if (::SetupDiGetDeviceInstallParamsW(list.get(), &device, &install))
    restartNeeded = (install.Flags & (DI_NEEDREBOOT | DI_NEEDRESTART)) != 0;
  return kOk;
}

// Both functions must be found before either is called. A null device id locates the root, and the
// synchronous flag waits until the whole tree has been enumerated again.
ConfigRet Win32DeviceInstall::RescanDevices() {
  using LocateDevNode = CONFIGRET(WINAPI*)(PDEVINST, DEVINSTID_W, ULONG);
  using ReenumerateDevNode = CONFIGRET(WINAPI*)(DEVINST, ULONG);
  SystemLibrary cfgmgr(L"cfgmgr32.dll");
  LocateDevNode locate = cfgmgr.Find<LocateDevNode>("CM_Locate_DevNodeW");
  ReenumerateDevNode reenumerate = cfgmgr.Find<ReenumerateDevNode>("CM_Reenumerate_DevNode");
  if (!locate || !reenumerate) return kConfigRetCallNotImplemented;
  DEVINST root = 0;
  CONFIGRET cr = locate(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL);
  if (cr != CR_SUCCESS) return ConfigRet{static_cast<uint32_t>(cr)};
  return ConfigRet{static_cast<uint32_t>(reenumerate(root, CM_REENUMERATE_SYNCHRONOUS))};
}

uint32_t Win32DeviceInstall::EnumUsbPrintingDevices(std::vector<UsbPrintingDevice>& devices) {
  devices.clear();
  DeviceInfoList list(::SetupDiGetClassDevsW(nullptr, L"USBPRINT", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
  if (!list.valid()) {
    uint32_t error = LastErrorOr(kErrorInvalidData);
    // An enumerator that has never had a device is unknown to the system: no devices.
    return error == kErrorInvalidData ? static_cast<uint32_t>(kOk) : error;
  }
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(list.get(), i, &device); ++i) {
    UsbPrintingDevice d;
    DWORD needed = 0;
    ::SetupDiGetDeviceInstanceIdW(list.get(), &device, nullptr, 0, &needed);
    // The size query only fills needed. One extra character keeps the id terminated. An instance
    // whose id cannot then be read is skipped.
    std::vector<wchar_t> id(needed + 1, L'\0');
    if (!::SetupDiGetDeviceInstanceIdW(list.get(), &device, id.data(), static_cast<DWORD>(id.size()), nullptr))
      continue;
    d.instanceId = Narrow(id.data());
    DWORD type = 0;
    needed = 0;
    ::SetupDiGetDeviceRegistryPropertyW(list.get(), &device, SPDRP_HARDWAREID, &type, nullptr, 0, &needed);
    if (needed > 0) {
      // A multi-string: the first string is the most specific id. Two more characters
      // keep it terminated whatever the property holds.
      std::vector<wchar_t> ids(needed / sizeof(wchar_t) + 2, L'\0');
      if (::SetupDiGetDeviceRegistryPropertyW(list.get(), &device, SPDRP_HARDWAREID, &type,
                                              reinterpret_cast<PBYTE>(ids.data()), needed, nullptr))
        d.hardwareId = Narrow(ids.data());
    }
    d.portName = UsbPortOfInstanceId(d.instanceId);
    devices.push_back(std::move(d));
  }
  // SetupDiEnumDeviceInfo ends the loop with ERROR_NO_MORE_ITEMS. Any other error is returned, and
  // the devices gathered before it stay in the vector.
  uint32_t error = ::GetLastError();
  return error == ERROR_NO_MORE_ITEMS || error == 0 ? static_cast<uint32_t>(kOk) : error;
}

}  // namespace velmora::platform::win32
