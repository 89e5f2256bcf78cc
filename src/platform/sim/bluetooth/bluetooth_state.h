// The Bluetooth part of the simulated machine: the local radios and the remote devices
// around it (class of device, name, the PIN the device wants, whether it is paired,
// how many authentications time out before it answers, its installed services and the
// COM port the serial-port service makes); and, while the process runs, the
// authentication registrations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bluetooth.h"

namespace velmora::sim {

struct SimRadio {
  std::string name;  // the radio's name, e.g. "Intel Wireless Bluetooth"
};

// PIN rules of a device.
enum : uint32_t {
  kPinRuleNone = 0,     // no PIN: numeric comparison, accepted when the answer is positive
  kPinRuleDigits4 = 4,  // legacy pairing with a 4-digit PIN
  kPinRuleDigits6 = 6,  // legacy pairing with a 6-digit PIN
};

struct SimBluetoothDevice {
  std::string address;  // 12 hexadecimal digits, most significant byte first ("0011223344AA")
  std::string name;
  uint32_t classOfDevice = 0x040680;  // imaging, printer, rendering service
  uint32_t pinRule = kPinRuleDigits4;
  std::string pin = "0000";  // the PIN the device wants (legacy rules)
  bool authenticated = false;  // paired
  bool remembered = false;
  bool connected = false;
  bool inRange = true;        // answers an inquiry and an authentication
  std::string radio;          // the radio that sees it ("" = every radio)
  uint32_t timeouts = 0;      // authentications that time out (258) before it answers
  std::vector<std::string> services;  // installed (enabled) services, registry-form GUIDs
  std::string comPort;        // the COM port of its serial-port service ("" = none made yet)

  uint64_t Address() const;
  bool HasService(const platform::Guid& service) const;
};

// The part of the machine.
struct BluetoothState {
  std::vector<SimRadio> radios;
  std::vector<SimBluetoothDevice> bluetoothDevices;

  SimBluetoothDevice* FindBluetoothDevice(uint64_t address);
};

// One authentication registration while the process runs.
struct SimAuthRegistration {
  uint64_t address = 0;
  platform::BluetoothAuthCallback callback;
};

struct BluetoothSession {
  std::map<uintptr_t, SimAuthRegistration> registrations;
  // The last answer sent for each address (consumed by the authentication that waits).
  std::map<uint64_t, platform::BluetoothAuthResponse> responses;
};

// "0011223344AA" <-> the 48-bit number; false for other text.
bool ParseAddressText(std::string_view text, uint64_t& out);
std::string AddressText(uint64_t address);

// The device-interface path of the COM port device of a paired device's serial-port
// service, as the system names it.
std::string SerialInterfacePath(const SimBluetoothDevice& device);

struct MachineState;
// The spooler lists a Bluetooth COM port only after it has started again since the
// port was made: the timed step that adds the ports while the spooler is stopped.
void AdvanceBluetooth(MachineState& state, uint64_t now);

}  // namespace velmora::sim
