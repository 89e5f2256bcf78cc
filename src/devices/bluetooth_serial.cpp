/*
 * Prepares a paired Bluetooth printer for printing through a serial port. EnableSerialService
 * makes sure the serial-port service class is installed on the device. FindBluetoothPort finds the
 * system's serial interface for the device's address, reads its port name and checks it against
 * the spooler's port list. RemoveBluetoothDevice turns an address text into a 64-bit address and
 * removes the pairing. Failures are reported with the system's error text, and the spooler restart
 * is a callback supplied by the caller.
 */
#include "devices/bluetooth_serial.h"

#include <cctype>
#include <vector>

#include "base/report.h"
#include "base/switches.h"
#include "common/text.h"
#include "devices/bluetooth_text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::devices {

namespace {

// Returns false so a caller can report and fail in a single return statement.
bool ReportFailure(const char* sourceFormat, uint32_t rc) {
  BluetoothReport(base::kColorFailure, sourceFormat, {static_cast<int>(rc), BluetoothErrorText(rc)});
  return false;
}

// Whether the spooler lists a port of that name (trailing ':' removed, exact).
bool SpoolerHasPort(const std::string& name) {
  std::vector<platform::PortInfo2> ports;
  if (platform::Current().spooler->EnumPorts(ports) != platform::kOk) return false;
  for (const platform::PortInfo2& p : ports) {
    std::string n = p.portName;
    while (!n.empty() && n.back() == ':') n.pop_back();
    if (n == name) return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

bool EnableSerialService(const catalogue::DriverModelRecord& record) {
  platform::Bluetooth& bt = *platform::Current().bluetooth;
  const platform::BluetoothDeviceInfo& device = record.bluetoothInfo;
  uint32_t count = 0;
  // This first count only tells whether any service is installed; with none, the serial-port
  // service is switched on before the real enumeration.
  bt.EnumerateInstalledServices(0, device, count, nullptr);
  if (count == 0) {
    const uint32_t rc = bt.SetServiceState(0, device, platform::kSerialPortServiceClass, true);
    if (rc != platform::kOk) return ReportFailure(kEnableSerialFailed, rc);
  }
  // Counts again after the possible enable; a count still at zero is reported with this call's
  // return code.
  uint32_t rc = bt.EnumerateInstalledServices(0, device, count, nullptr);
  if (count == 0) return ReportFailure(kNoServices, rc);
  std::vector<platform::Guid> services;
  rc = bt.EnumerateInstalledServices(0, device, count, &services);
  if (rc != platform::kOk) return ReportFailure(kEnumServicesFailed, rc);
  for (const platform::Guid& g : services)
    if (g == platform::kSerialPortServiceClass) return true;
  // Services exist but the serial-port one is not among them, so it is enabled now.
  rc = bt.SetServiceState(0, device, platform::kSerialPortServiceClass, true);
  if (rc != platform::kOk) return ReportFailure(kEnableSerialFailed, rc);
  return true;
}

bool FindBluetoothPort(catalogue::DriverModelRecord& selection, const SpoolerRestart& restartSpooler) {
  platform::Bluetooth& bt = *platform::Current().bluetooth;
  std::vector<std::string> paths;
  if (bt.EnumSerialPortInterfaces(paths) != platform::kOk) return false;
  const std::string address = text::ToUpper(selection.bluetoothAddress);
  for (const std::string& path : paths) {
    // Both sides are upper-cased so the address matches in any case. An empty address would match
    // every path, so it is skipped.
    if (address.empty() || text::ToUpper(path).find(address) == std::string::npos) continue;
    std::string portName;
    if (bt.ReadSerialPortName(path, portName) != platform::kOk) return false;
    selection.portName = portName;
    if (SpoolerHasPort(portName)) return true;
    BluetoothTrace("i can't find bluetooth serial port, now i will try again.");
    // One restart, then a single second look; only whether the port now appears decides the
    // result, not the callback's own return value.
    if (restartSpooler) restartSpooler();
    return SpoolerHasPort(portName);
  }
  return false;
}

bool RemoveBluetoothDevice(const std::string& addressText) {
  std::vector<uint8_t> bytes;
  // Each pair of characters gives one byte, high digit first: "0A1B2C3D4E5F" gives bytes 0x0A
  // through 0x5F and then the address 0x0A1B2C3D4E5F.
  for (size_t i = 0; i < addressText.size(); i += 2) {
    const int high = HexDigit(addressText[i]);
    const int low = i + 1 < addressText.size() ? HexDigit(addressText[i + 1]) : 0;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  if (bytes.size() != 6) return false;
  uint64_t address = 0;
  for (uint8_t b : bytes) address = address << 8 | b;  // the last pair is the least significant byte
  const uint32_t rc = platform::Current().bluetooth->RemoveDevice(address);
  if (base::TheSwitches().debugMode != 0 || rc != platform::kOk) {
    std::vector<text::FormatArg> args;
    // The log line lists the bytes starting from the last pair of the text.
    for (int i = 5; i >= 0; --i) args.emplace_back(static_cast<unsigned>(bytes[i]));
    const std::string message = BluetoothErrorText(rc);
    args.emplace_back(static_cast<int>(rc));
    args.emplace_back(message);
    base::ReportMessage(base::kColorInfo,
                        text::FormatOr("Remove Bluetooth device %02X%02X%02X%02X%02X%02X. dwRet = %d, message = %s", "",
                                       args));
  }
  return rc == platform::kOk;
}

}  // namespace velmora::devices
