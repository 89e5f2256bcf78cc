/*
 * Adapts the Windows Bluetooth calls exported by bthprops.cpl, and SetupAPI's serial-port
 * interface list, to the platform's portable types. Every Bluetooth entry point is resolved at
 * call time through Function, which loads the module once under mutex_; a missing module or export
 * gives kErrorProcNotFound. Native handles travel to callers as integers (BluetoothFind,
 * BluetoothRadio, BluetoothRegistration) and are cast back on each call. The calls that act on a
 * device first check HasRadio, which opens and closes the first radio. An authentication
 * registration owns its callback in callbacks_ until UnregisterAuthentication removes it.
 */
#include "platform/win32/bluetooth/win32_bluetooth.h"

// clang-format off
#include <windows.h>
#include <bluetoothapis.h>
#include <setupapi.h>
// clang-format on

#include <cstring>

#include "platform/errors.h"
#include "platform/win32/win32_api.h"

namespace velmora::platform::win32 {

namespace {

// BLUETOOTH_SERVICE_ENABLE / BLUETOOTH_SERVICE_DISABLE.
constexpr DWORD kServiceEnable = 0x01;
// The service state calls take these as their flag, chosen by SetServiceState from its bool.
constexpr DWORD kServiceDisable = 0x00;

// The calls as the module exports them; the authentication calls answer a Win32 error
// number (the headers' HRESULT is the same DWORD).
using FindFirstRadioFn = HBLUETOOTH_RADIO_FIND(WINAPI*)(const BLUETOOTH_FIND_RADIO_PARAMS*, HANDLE*);
using FindRadioCloseFn = BOOL(WINAPI*)(HBLUETOOTH_RADIO_FIND);
using FindFirstDeviceFn = HBLUETOOTH_DEVICE_FIND(WINAPI*)(const BLUETOOTH_DEVICE_SEARCH_PARAMS*, BLUETOOTH_DEVICE_INFO*);
using FindNextDeviceFn = BOOL(WINAPI*)(HBLUETOOTH_DEVICE_FIND, BLUETOOTH_DEVICE_INFO*);
using FindDeviceCloseFn = BOOL(WINAPI*)(HBLUETOOTH_DEVICE_FIND);
using AuthCallbackFn = BOOL(CALLBACK*)(LPVOID, PBLUETOOTH_AUTHENTICATION_CALLBACK_PARAMS);
using RegisterExFn = DWORD(WINAPI*)(const BLUETOOTH_DEVICE_INFO*, HBLUETOOTH_AUTHENTICATION_REGISTRATION*,
                                    AuthCallbackFn, PVOID);
using UnregisterFn = BOOL(WINAPI*)(HBLUETOOTH_AUTHENTICATION_REGISTRATION);
using AuthenticateExFn = DWORD(WINAPI*)(HWND, HANDLE, BLUETOOTH_DEVICE_INFO*, PBLUETOOTH_OOB_DATA_INFO,
                                        BLUETOOTH_AUTHENTICATION_REQUIREMENTS);
using SendResponseExFn = DWORD(WINAPI*)(HANDLE, PBLUETOOTH_AUTHENTICATE_RESPONSE);
using EnumServicesFn = DWORD(WINAPI*)(HANDLE, const BLUETOOTH_DEVICE_INFO*, DWORD*, GUID*);
using SetServiceStateFn = DWORD(WINAPI*)(HANDLE, const BLUETOOTH_DEVICE_INFO*, const GUID*, DWORD);
using RemoveDeviceFn = DWORD(WINAPI*)(const BLUETOOTH_ADDRESS*);

// A field-by-field copy; no time zone conversion is done in either direction.
LocalTime FromSystemTime(const SYSTEMTIME& t) {
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

BluetoothDeviceInfo FromNative(const BLUETOOTH_DEVICE_INFO& n) {
  BluetoothDeviceInfo d;
  d.size = n.dwSize;
  // Only the low 48 bits form a Bluetooth address, so stray upper bits are dropped:
  // 0xFFFF112233445566 becomes 0x112233445566.
  d.address = n.Address.ullLong & 0xFFFFFFFFFFFFull;
  d.classOfDevice = n.ulClassofDevice;
  d.connected = n.fConnected != FALSE;
  d.remembered = n.fRemembered != FALSE;
  d.authenticated = n.fAuthenticated != FALSE;
  d.lastSeen = FromSystemTime(n.stLastSeen);
  d.lastUsed = FromSystemTime(n.stLastUsed);
  // wcsnlen bounds the scan to the array, so a name that fills it without a terminator is still
  // read safely up to its end.
  d.name = Narrow(std::wstring_view(n.szName, wcsnlen(n.szName, BLUETOOTH_MAX_NAME_SIZE)));
  return d;
}

SYSTEMTIME ToSystemTime(const LocalTime& t) {
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(t.year);
  s.wMonth = static_cast<WORD>(t.month);
  s.wDay = static_cast<WORD>(t.day);
  s.wHour = static_cast<WORD>(t.hour);
  s.wMinute = static_cast<WORD>(t.minute);
  s.wSecond = static_cast<WORD>(t.second);
  s.wMilliseconds = static_cast<WORD>(t.millisecond);
  return s;
}

BLUETOOTH_DEVICE_INFO ToNative(const BluetoothDeviceInfo& d) {
  BLUETOOTH_DEVICE_INFO n{};
  n.dwSize = sizeof(n);
  n.Address.ullLong = d.address;
  n.ulClassofDevice = d.classOfDevice;
  n.fConnected = d.connected;
  n.fRemembered = d.remembered;
  n.fAuthenticated = d.authenticated;
  n.stLastSeen = ToSystemTime(d.lastSeen);
  n.stLastUsed = ToSystemTime(d.lastUsed);
  const std::wstring name = Wide(d.name);
  // Copying at most one fewer than the array size keeps the last element zero from the
  // value-initialised struct, so longer names are cut and still terminated.
  wcsncpy(n.szName, name.c_str(), BLUETOOTH_MAX_NAME_SIZE - 1);
  return n;
}

GUID ToNative(const Guid& g) {
  GUID n;
  n.Data1 = g.data1;
  n.Data2 = g.data2;
  n.Data3 = g.data3;
  // Data4 is eight bytes in both types and is copied as raw bytes, with no byte-order change.
  std::memcpy(n.Data4, g.data4.data(), 8);
  return n;
}

Guid FromNative(const GUID& n) {
  Guid g;
  g.data1 = n.Data1;
  g.data2 = n.Data2;
  g.data3 = n.Data3;
  std::memcpy(g.data4.data(), n.Data4, 8);
  return g;
}

// The registered callback: `context` is the program's callback.
BOOL CALLBACK AuthenticationCallback(LPVOID context, PBLUETOOTH_AUTHENTICATION_CALLBACK_PARAMS params) {
  // The context pointer is the heap copy made in RegisterForAuthenticationEx, whose address stays
  // fixed while it sits in callbacks_.
  auto* callback = static_cast<BluetoothAuthCallback*>(context);
  // Missing context or parameters answer FALSE, the same as the program's callback declining.
  if (callback == nullptr || params == nullptr) return FALSE;
  BluetoothAuthRequest request;
  request.device = FromNative(params->deviceInfo);
  request.method = static_cast<uint32_t>(params->authenticationMethod);
  request.ioCapability = static_cast<uint32_t>(params->ioCapability);
  request.requirements = static_cast<uint32_t>(params->authenticationRequirements);
  request.numericValue = params->Numeric_Value;
  // The program's bool becomes the Win32 BOOL the registration expects.
  return (*callback)(request) ? TRUE : FALSE;
}

// The interface list of the serial-port class, present devices only.
HDEVINFO SerialInterfaces() {
  // DIGCF_DEVICEINTERFACE makes the GUID an interface class, and DIGCF_PRESENT leaves out devices
  // not plugged in; callers must free the set with SetupDiDestroyDeviceInfoList.
  const GUID serial = ToNative(kSerialPortServiceClass);
  return SetupDiGetClassDevsW(&serial, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

}  // namespace

Win32Bluetooth::Win32Bluetooth() = default;

Win32Bluetooth::~Win32Bluetooth() = default;  // the module stays loaded for the process

// loaded_ is set before loading, so a failed load is not retried: later calls see module_ 0 and
// answer null. Export addresses are looked up anew on each call, not cached.
void* Win32Bluetooth::Function(const char* name) {
  std::lock_guard lock(mutex_);
  if (!loaded_) {
    loaded_ = true;
    module_ = reinterpret_cast<uintptr_t>(LoadLibraryW(L"bthprops.cpl"));
  }
  if (module_ == 0) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module_), name));
}

// Casts the looked-up address to the typed pointer of that export; a missing export stays null.
#define VELMORA_BT_FUNCTION(type, name) reinterpret_cast<type>(Function(name))

// A radio is taken as present when the first one can be opened; both handles are closed at once,
// and on failure both outputs are 0, so nothing needs closing.
bool Win32Bluetooth::HasRadio() {
  BluetoothFind find = 0;
  BluetoothRadio radio = 0;
  if (FindFirstRadio(find, radio) != kOk) return false;
  CloseRadio(radio);
  FindRadioClose(find);
  return true;
}

uint32_t Win32Bluetooth::FindFirstRadio(BluetoothFind& find, BluetoothRadio& radio) {
  find = 0;
  radio = 0;
  auto fn = VELMORA_BT_FUNCTION(FindFirstRadioFn, "BluetoothFindFirstRadio");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_FIND_RADIO_PARAMS params{sizeof(params)};
  HANDLE handle = nullptr;
  // Clearing the error first lets a null answer with no error set be reported as
  // kErrorNoMoreItems, that is, no radio at all.
  SetLastError(0);
  HBLUETOOTH_RADIO_FIND f = fn(&params, &handle);
  if (f == nullptr) {
    const DWORD e = GetLastError();
    return e ? e : uint32_t{kErrorNoMoreItems};
  }
  // The caller owns both handles: the find through FindRadioClose, the radio through CloseRadio.
  find = reinterpret_cast<BluetoothFind>(f);
  radio = reinterpret_cast<BluetoothRadio>(handle);
  return kOk;
}

void Win32Bluetooth::FindRadioClose(BluetoothFind find) {
  if (find == 0) return;
  if (auto fn = VELMORA_BT_FUNCTION(FindRadioCloseFn, "BluetoothFindRadioClose"))
    fn(reinterpret_cast<HBLUETOOTH_RADIO_FIND>(find));
}

void Win32Bluetooth::CloseRadio(BluetoothRadio radio) {
  if (radio != 0) CloseHandle(reinterpret_cast<HANDLE>(radio));
}

// A search runs FindFirstDevice, then FindNextDevice until it answers kErrorNoMoreItems, then
// FindDeviceClose on the find handle.
uint32_t Win32Bluetooth::FindFirstDevice(const BluetoothSearchParams& p, BluetoothFind& find,
                                         BluetoothDeviceInfo& device) {
  find = 0;
  auto fn = VELMORA_BT_FUNCTION(FindFirstDeviceFn, "BluetoothFindFirstDevice");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_DEVICE_SEARCH_PARAMS params{};
  params.dwSize = sizeof(params);
  params.fReturnAuthenticated = p.returnAuthenticated;
  params.fReturnRemembered = p.returnRemembered;
  params.fReturnUnknown = p.returnUnknown;
  params.fReturnConnected = p.returnConnected;
  params.fIssueInquiry = p.issueInquiry;
  params.cTimeoutMultiplier = p.timeoutMultiplier;
  params.hRadio = reinterpret_cast<HANDLE>(p.radio);
  BLUETOOTH_DEVICE_INFO info{};
  // The size is set so the call knows which structure version it fills.
  info.dwSize = sizeof(info);
  SetLastError(0);
  HBLUETOOTH_DEVICE_FIND f = fn(&params, &info);
  if (f == nullptr) {
    const DWORD e = GetLastError();
    return e ? e : uint32_t{kErrorNoMoreItems};
  }
  find = reinterpret_cast<BluetoothFind>(f);
  device = FromNative(info);
  return kOk;
}

uint32_t Win32Bluetooth::FindNextDevice(BluetoothFind find, BluetoothDeviceInfo& device) {
  auto fn = VELMORA_BT_FUNCTION(FindNextDeviceFn, "BluetoothFindNextDevice");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_DEVICE_INFO info{};
  info.dwSize = sizeof(info);
  SetLastError(0);
  // The end of the list comes back as kErrorNoMoreItems, here or from the error the call sets.
  if (!fn(reinterpret_cast<HBLUETOOTH_DEVICE_FIND>(find), &info)) {
    const DWORD e = GetLastError();
    return e ? e : uint32_t{kErrorNoMoreItems};
  }
  device = FromNative(info);
  return kOk;
}

void Win32Bluetooth::FindDeviceClose(BluetoothFind find) {
  if (find == 0) return;
  if (auto fn = VELMORA_BT_FUNCTION(FindDeviceCloseFn, "BluetoothFindDeviceClose"))
    fn(reinterpret_cast<HBLUETOOTH_DEVICE_FIND>(find));
}

// Each lookup also loads the module on first use; a false member means that newer call is absent
// on this system.
BluetoothNewerCalls Win32Bluetooth::LookUpNewerCalls() {
  return {Function("BluetoothRegisterForAuthenticationEx") != nullptr,
          Function("BluetoothAuthenticateDeviceEx") != nullptr,
          Function("BluetoothSendAuthenticationResponseEx") != nullptr};
}

uint32_t Win32Bluetooth::RegisterForAuthenticationEx(const BluetoothDeviceInfo& device, BluetoothAuthCallback callback,
                                                     BluetoothRegistration& registration) {
  registration = 0;
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(RegisterExFn, "BluetoothRegisterForAuthenticationEx");
  if (!fn) return kErrorProcNotFound;
  // The callback moves to the heap so the pointer handed to the system stays valid; if
  // registration fails, owned frees it on return.
  auto owned = std::make_unique<BluetoothAuthCallback>(std::move(callback));
  BLUETOOTH_DEVICE_INFO info = ToNative(device);
  HBLUETOOTH_AUTHENTICATION_REGISTRATION handle = nullptr;
  const DWORD rc = fn(&info, &handle, &AuthenticationCallback, owned.get());
  if (rc != ERROR_SUCCESS) return rc;
  registration = reinterpret_cast<BluetoothRegistration>(handle);
  std::lock_guard lock(mutex_);
  // Stored under the registration only after success; the entry keeps the callback alive until
  // unregistered.
  callbacks_[registration] = std::move(owned);
  return kOk;
}

uint32_t Win32Bluetooth::UnregisterAuthentication(BluetoothRegistration registration) {
  if (registration == 0) return kErrorInvalidHandle;
  auto fn = VELMORA_BT_FUNCTION(UnregisterFn, "BluetoothUnregisterAuthentication");
  if (!fn) return kErrorProcNotFound;
  const BOOL ok = fn(reinterpret_cast<HBLUETOOTH_AUTHENTICATION_REGISTRATION>(registration));
  // The error is taken before locking, and the callback entry is erased whether or not the system
  // call succeeded.
  const DWORD e = ok ? 0 : GetLastError();
  std::lock_guard lock(mutex_);
  callbacks_.erase(registration);
  if (ok) return kOk;
  return e ? e : uint32_t{kErrorInvalidHandle};
}

uint32_t Win32Bluetooth::AuthenticateDeviceEx(BluetoothRadio radio, BluetoothDeviceInfo& device,
                                              uint32_t requirements) {
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(AuthenticateExFn, "BluetoothAuthenticateDeviceEx");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_DEVICE_INFO info = ToNative(device);
  // Passes no parent window and no out-of-band data; the native device info is copied back to the
  // caller even when rc reports failure.
  const DWORD rc = fn(nullptr, reinterpret_cast<HANDLE>(radio), &info, nullptr,
                      static_cast<BLUETOOTH_AUTHENTICATION_REQUIREMENTS>(requirements));
  device = FromNative(info);
  return rc;
}

uint32_t Win32Bluetooth::SendAuthenticationResponseEx(BluetoothRadio radio, const BluetoothAuthResponse& response) {
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(SendResponseExFn, "BluetoothSendAuthenticationResponseEx");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_AUTHENTICATE_RESPONSE r{};
  r.bthAddressRemote.ullLong = response.address;
  r.authMethod = static_cast<BLUETOOTH_AUTHENTICATION_METHOD>(response.method);
  // Only the legacy and numeric comparison methods carry extra data; any other method sends just
  // the address, method and negative flag. The legacy branch copies the full native pin array from
  // response.pin, with pinLength telling how many bytes count.
  if (response.method == kAuthMethodLegacy) {
    std::memcpy(r.pinInfo.pin, response.pin.data(), sizeof(r.pinInfo.pin));
    r.pinInfo.pinLength = response.pinLength;
  } else if (response.method == kAuthMethodNumericComparison) {
    r.numericCompInfo.NumericValue = response.numericValue;
  }
  r.negativeResponse = response.negative ? 1 : 0;
  return fn(reinterpret_cast<HANDLE>(radio), &r);
}

uint32_t Win32Bluetooth::EnumerateInstalledServices(BluetoothRadio radio, const BluetoothDeviceInfo& device,
                                                    uint32_t& count, std::vector<Guid>* services) {
  count = 0;
  if (services) services->clear();
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(EnumServicesFn, "BluetoothEnumerateInstalledServices");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_DEVICE_INFO info = ToNative(device);
  DWORD n = 0;
  // The first call only asks for the count, passing no array.
  DWORD rc = fn(reinterpret_cast<HANDLE>(radio), &info, &n, nullptr);
  // With no list wanted, or when the count query failed, the count and the call's answer are
  // handed back as they are.
  if (!services || (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)) {
    count = n;
    return rc;
  }
  // For n of 0 the second call passes null, as there is nothing to fill.
  std::vector<GUID> list(n);
  rc = fn(reinterpret_cast<HANDLE>(radio), &info, &n, list.empty() ? nullptr : list.data());
  if (rc != ERROR_SUCCESS) return rc;
  count = n;
  // Bounded by both n and the list size in case the second call reported more entries than were
  // allocated.
  for (DWORD i = 0; i < n && i < list.size(); ++i) services->push_back(FromNative(list[i]));
  return kOk;
}

uint32_t Win32Bluetooth::SetServiceState(BluetoothRadio radio, const BluetoothDeviceInfo& device, const Guid& service,
                                         bool enable) {
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(SetServiceStateFn, "BluetoothSetServiceState");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_DEVICE_INFO info = ToNative(device);
  const GUID g = ToNative(service);
  return fn(reinterpret_cast<HANDLE>(radio), &info, &g, enable ? kServiceEnable : kServiceDisable);
}

uint32_t Win32Bluetooth::RemoveDevice(uint64_t address) {
  if (!HasRadio()) return kErrorDeviceNotConnected;
  auto fn = VELMORA_BT_FUNCTION(RemoveDeviceFn, "BluetoothRemoveDevice");
  if (!fn) return kErrorProcNotFound;
  BLUETOOTH_ADDRESS a{};
  a.ullLong = address;
  return fn(&a);
}

uint32_t Win32Bluetooth::EnumSerialPortInterfaces(std::vector<std::string>& devicePaths) {
  devicePaths.clear();
  HDEVINFO set = SerialInterfaces();
  if (set == INVALID_HANDLE_VALUE) return GetLastError();
  const GUID serial = ToNative(kSerialPortServiceClass);
  // Walks the indices until the enumeration call fails, which ends the list; that failure is not
  // reported, so the answer is kOk.
  for (DWORD i = 0;; ++i) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &serial, i, &data)) break;
    DWORD size = 0;
    // The call with no buffer only reports the size needed; its failure is expected.
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    // A size below the fixed part means the size query failed, so that interface is skipped.
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    std::vector<uint8_t> buffer(size);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize must hold the fixed structure size, not the buffer size, for the call to accept it.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr))
      devicePaths.push_back(Narrow(detail->DevicePath));
  }
  SetupDiDestroyDeviceInfoList(set);
  return kOk;
}

uint32_t Win32Bluetooth::ReadSerialPortName(const std::string& devicePath, std::string& portName) {
  portName.clear();
  HDEVINFO set = SerialInterfaces();
  if (set == INVALID_HANDLE_VALUE) return GetLastError();
  uint32_t rc = kOk;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof(data);
  SP_DEVINFO_DATA dev{};
  dev.cbSize = sizeof(dev);
  const std::wstring path = Wide(devicePath);
  if (!SetupDiOpenDeviceInterfaceW(set, path.c_str(), 0, &data) ||
      (!SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, nullptr, &dev) && dev.DevInst == 0)) {
    rc = GetLastError();
  } else {
    // INVALID_HANDLE_VALUE is how this call signals failure, not a null key.
    HKEY key = SetupDiOpenDevRegKey(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_ALL_ACCESS);
    if (key == INVALID_HANDLE_VALUE) {
      rc = GetLastError();
    } else {
      DWORD type = 0;
      DWORD size = 0;
      // The first query only learns the type and byte size of PortName.
      LONG r = RegQueryValueExW(key, L"PortName", nullptr, &type, nullptr, &size);
      if (r == ERROR_SUCCESS && type == REG_SZ) {
        // One extra character past size guarantees a terminator even if the stored string lacks
        // one; the c_str view then stops at the first NUL.
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        r = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
        if (r == ERROR_SUCCESS) portName = Narrow(std::wstring_view(value.c_str()));
      } else if (r == ERROR_SUCCESS) {
        // A PortName of any other type than REG_SZ is treated as invalid data.
        r = ERROR_INVALID_DATA;
      }
      rc = static_cast<uint32_t>(r);
      RegCloseKey(key);
    }
  }
  // A successful read of an empty name counts as invalid data, so kOk always comes with a
  // non-empty port name.
  if (rc == kOk && portName.empty()) rc = ERROR_INVALID_DATA;
  SetupDiDestroyDeviceInfoList(set);
  return rc ? rc : kOk;
}

}  // namespace velmora::platform::win32
