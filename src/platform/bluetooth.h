// Bluetooth port: the calls of the system's Bluetooth module ("bthprops.cpl") the
// program makes — the radios, the device search, authentication with a callback, the
// installed services and their state, device removal — and the serial (COM) port that
// the system makes for a paired device's serial-port service (the device interfaces of
// the serial-port class and their "PortName").
//
// The three newer authentication calls (BluetoothRegisterForAuthenticationEx,
// BluetoothAuthenticateDeviceEx, BluetoothSendAuthenticationResponseEx) are looked up
// by name at run time; `NewerCalls` says which the module has, and a call whose
// function is missing answers kErrorProcNotFound.
//
// Every call answers a Win32 error number (0 = success).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bluetooth_types.h"
#include "platform/errors.h"
#include "platform/guid.h"

namespace velmora::platform {

using BluetoothRadio = uintptr_t;         // HANDLE of a local radio; 0 = none (any radio)
using BluetoothFind = uintptr_t;          // HBLUETOOTH_RADIO_FIND / HBLUETOOTH_DEVICE_FIND; 0 = none
using BluetoothRegistration = uintptr_t;  // HBLUETOOTH_AUTHENTICATION_REGISTRATION; 0 = none

// Result codes the Bluetooth calls give (Win32 numbers).
enum : uint32_t {
  kWaitTimeout = 258,                // an authentication that the device did not answer in time
  kErrorNotAuthenticated = 1244,     // the device refused the answer (wrong or no PIN)
  kErrorServiceNotFoundBt = 1243,    // the device does not offer the service
};
// kErrorDeviceNotConnected (1167, errors.h): the device is not in range.

// The Bluetooth SIG serial-port service class; also the device-interface class of the
// COM port devices the system makes for it.
inline constexpr Guid kSerialPortServiceClass{0x00001101, 0x0000, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}};

// BLUETOOTH_DEVICE_SEARCH_PARAMS.
struct BluetoothSearchParams {
  bool returnAuthenticated = false;
  bool returnRemembered = false;
  bool returnUnknown = false;
  bool returnConnected = false;
  bool issueInquiry = false;
  uint8_t timeoutMultiplier = 0;  // units of 1.28 s
  BluetoothRadio radio = 0;       // 0: every radio
};

// Authentication methods (BLUETOOTH_AUTHENTICATION_METHOD).
enum : uint32_t {
  kAuthMethodLegacy = 1,
  kAuthMethodOob = 2,
  kAuthMethodNumericComparison = 3,
  kAuthMethodPasskeyNotification = 4,
  kAuthMethodPasskey = 5,
};

// BLUETOOTH_AUTHENTICATION_CALLBACK_PARAMS: what the callback is asked.
struct BluetoothAuthRequest {
  BluetoothDeviceInfo device;
  uint32_t method = 0;
  uint32_t ioCapability = 0;
  uint32_t requirements = 0;
  uint32_t numericValue = 0;  // numeric comparison and passkey notification
};

// BLUETOOTH_AUTHENTICATE_RESPONSE: the answer sent back.
struct BluetoothAuthResponse {
  uint64_t address = 0;
  uint32_t method = 0;
  std::array<uint8_t, 16> pin{};  // legacy: the PIN bytes
  uint8_t pinLength = 0;          // legacy
  uint32_t numericValue = 0;      // numeric comparison, passkey
  bool negative = false;
};

// The callback runs on a thread of the Bluetooth system, never the caller's; its
// answer says whether it handled the request.
using BluetoothAuthCallback = std::function<bool(const BluetoothAuthRequest& request)>;

// Which newer calls the Bluetooth module exports.
struct BluetoothNewerCalls {
  bool registerForAuthenticationEx = false;
  bool authenticateDeviceEx = false;
  bool sendAuthenticationResponseEx = false;
};

// MITM_PROTECTION_NOT_REQUIRED.
inline constexpr uint32_t kMitmProtectionNotRequired = 0;

class Bluetooth {
 public:
  virtual ~Bluetooth() = default;

  // BluetoothFindFirstRadio: `find` and the first radio; kErrorNoMoreItems when the
  // machine has none. BluetoothFindRadioClose and CloseHandle of a radio.
  virtual uint32_t FindFirstRadio(BluetoothFind& find, BluetoothRadio& radio) = 0;
  virtual void FindRadioClose(BluetoothFind find) = 0;
  virtual void CloseRadio(BluetoothRadio radio) = 0;

  // BluetoothFindFirstDevice / BluetoothFindNextDevice / BluetoothFindDeviceClose.
  // kErrorNoMoreItems when there is no (further) device. An inquiry takes its time
  // (timeoutMultiplier x 1.28 s) on the clock port.
  virtual uint32_t FindFirstDevice(const BluetoothSearchParams& params, BluetoothFind& find,
                                   BluetoothDeviceInfo& device) = 0;
  virtual uint32_t FindNextDevice(BluetoothFind find, BluetoothDeviceInfo& device) = 0;
  virtual void FindDeviceClose(BluetoothFind find) = 0;

  // The newer calls the module has (GetProcAddress on the loaded module).
  virtual BluetoothNewerCalls LookUpNewerCalls() = 0;
  // BluetoothRegisterForAuthenticationEx for the device; the callback runs on another
  // thread while an authentication of that device waits for its answer.
  virtual uint32_t RegisterForAuthenticationEx(const BluetoothDeviceInfo& device, BluetoothAuthCallback callback,
                                               BluetoothRegistration& registration) = 0;
  // BluetoothUnregisterAuthentication.
  virtual uint32_t UnregisterAuthentication(BluetoothRegistration registration) = 0;
  // BluetoothAuthenticateDeviceEx(no window, radio, device, no out-of-band data,
  // requirements): pairs; updates `device` (its authenticated flag among others).
  // kErrorNoMoreItems when the device is already authenticated, kWaitTimeout when it
  // did not answer in time.
  virtual uint32_t AuthenticateDeviceEx(BluetoothRadio radio, BluetoothDeviceInfo& device, uint32_t requirements) = 0;
  // BluetoothSendAuthenticationResponseEx: the callback's answer.
  virtual uint32_t SendAuthenticationResponseEx(BluetoothRadio radio, const BluetoothAuthResponse& response) = 0;

  // BluetoothEnumerateInstalledServices: with `services` null only the count;
  // otherwise the count and the list.
  virtual uint32_t EnumerateInstalledServices(BluetoothRadio radio, const BluetoothDeviceInfo& device,
                                              uint32_t& count, std::vector<Guid>* services) = 0;
  // BluetoothSetServiceState (BLUETOOTH_SERVICE_ENABLE / DISABLE).
  virtual uint32_t SetServiceState(BluetoothRadio radio, const BluetoothDeviceInfo& device, const Guid& service,
                                   bool enable) = 0;
  // BluetoothRemoveDevice.
  virtual uint32_t RemoveDevice(uint64_t address) = 0;

  // The present device interfaces of the serial-port class (SetupDiGetClassDevs with
  // DIGCF_PRESENT | DIGCF_DEVICEINTERFACE, the interface walk): their device paths, in
  // the system's order.
  virtual uint32_t EnumSerialPortInterfaces(std::vector<std::string>& devicePaths) = 0;
  // "PortName" of the hardware key (global, full access) of the device behind the
  // interface with that path.
  virtual uint32_t ReadSerialPortName(const std::string& devicePath, std::string& portName) = 0;
};

}  // namespace velmora::platform
