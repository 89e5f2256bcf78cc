// The Bluetooth part of the machine and its rule with the spooler.
#include "platform/sim/bluetooth/bluetooth_state.h"

#include <cctype>
#include <cstdio>

#include "common/text.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim {

// Takes exactly 12 hex digits in either case and builds the value most significant digit first, so
// "0011223344AA" gives 0x0011223344AA. On false, out is left as it was.
bool ParseAddressText(std::string_view text, uint64_t& out) {
  if (text.size() != 12) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Letters go through toupper, so 'a' and 'A' both give 10.
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  out = value;
  return true;
}

std::string AddressText(uint64_t address) {
  char buf[16];
  // Masks the value to 48 bits and pads it to 12 upper-case digits, so 0xAA prints as
  // "0000000000AA". The 16-byte buffer holds the 12 digits and the terminator.
  std::snprintf(buf, sizeof buf, "%012llX", static_cast<unsigned long long>(address & 0xFFFFFFFFFFFFull));
  return buf;
}

// Text that does not parse leaves a at 0, so such a device reports address 0.
uint64_t SimBluetoothDevice::Address() const {
  uint64_t a = 0;
  ParseAddressText(address, a);
  return a;
}

// Compares parsed GUIDs, not text, so differences in case or spelling in the stored strings do not
// matter. Entries that do not parse are skipped.
bool SimBluetoothDevice::HasService(const platform::Guid& service) const {
  for (const std::string& s : services) {
    platform::Guid g;
    if (platform::ParseGuid(s, g) && g == service) return true;
  }
  return false;
}

// A linear search that returns the first device whose parsed address matches.
SimBluetoothDevice* BluetoothState::FindBluetoothDevice(uint64_t address) {
  for (SimBluetoothDevice& d : bluetoothDevices)
    if (d.Address() == address) return &d;
  return nullptr;
}

std::string SerialInterfacePath(const SimBluetoothDevice& device) {
  // BTHENUM\{service}_LOCALMFG&0002\7&<id>&0&<address>_C00000000, then the interface class.
  return "\\\\?\\BTHENUM#" + text::ToLower(platform::GuidText(platform::kSerialPortServiceClass)) +
         "_LOCALMFG&0002#7&2A7F1C3B&0&" + AddressText(device.Address()) + "_C00000000#" +
         text::ToLower(platform::GuidText(platform::kSerialPortServiceClass));
}

// Does nothing while the spooler service is in state 4. Otherwise it adds a "COMn:" port for each
// paired device that has a COM port and the serial-port service, skipping names the spooler
// already lists, so repeated calls add each port only once. The time argument is unused.
void AdvanceBluetooth(MachineState& state, uint64_t) {
  const SimService* spooler = state.FindService("Spooler");
  if (spooler && spooler->state == 4 /* running */) return;
  // The spooler is not running: when it starts it lists every COM port there is.
  for (const SimBluetoothDevice& d : state.bluetoothDevices) {
    if (d.comPort.empty() || !d.authenticated || !d.HasService(platform::kSerialPortServiceClass)) continue;
    const std::string name = d.comPort + ":";
    if (state.spooler.FindPort(name)) continue;
    platform::PortInfo2 port;
    port.portName = name;
    port.monitorName = "Local Port";
    port.description = "Local Port";
    port.portType = 3;  // write | read
    state.spooler.ports.push_back(port);
  }
}

}  // namespace velmora::sim
