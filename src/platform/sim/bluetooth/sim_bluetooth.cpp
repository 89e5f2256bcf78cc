// The Bluetooth port of the simulated machine: radios and devices of the scenario, the
// search with its inquiry time on the machine's clock, pairing by the device's PIN
// rule with the registered callback answering on a thread of its own, the installed
// services and the COM port the serial-port service makes.
#include "platform/sim/bluetooth/sim_bluetooth.h"

#include <mutex>
#include <sstream>
#include <thread>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

namespace {

// Whether this module, as listed in the machine state, exports the Ex calls decides if they exist
// on the machine.
constexpr const char* kModule = "bthprops.cpl";
constexpr uint32_t kDeviceInfoSize = 560;  // sizeof(BLUETOOTH_DEVICE_INFO)

// The module name is compared without case and the export name with case; any module entry with a
// matching name counts.
bool ModuleExports(const MachineState& state, const char* function) {
  for (const SimModule& m : state.modules) {
    if (!text::EqualsNoCase(m.name, kModule)) continue;
    for (const std::string& e : m.exports)
      if (e == function) return true;
  }
  return false;
}

// Splits on whitespace; a device search keeps its remaining addresses as such words in its handle
// text.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string JoinWords(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
  return out;
}

// Builds the record that searches and authentication hand back; size is always the fixed record
// size.
BluetoothDeviceInfo InfoOf(const SimBluetoothDevice& d) {
  BluetoothDeviceInfo info;
  info.size = kDeviceInfoSize;
  info.address = d.Address();
  info.classOfDevice = d.classOfDevice;
  info.connected = d.connected;
  info.remembered = d.remembered;
  info.authenticated = d.authenticated;
  info.name = d.name;
  return info;
}

// Gives the next address of a device search; false at the end.
bool NextOfFind(MachineState& state, HandleEntry& entry, BluetoothDeviceInfo& device) {
  // The handle text holds the addresses not yet returned, separated by spaces. Each step takes the
  // first one and stores the rest back before looking it up. An address that FindBluetoothDevice
  // no longer finds is passed over, not treated as the end.
  std::vector<std::string> left = SplitWords(entry.object);
  while (!left.empty()) {
    uint64_t a = 0;
    ParseAddressText(left.front(), a);
    left.erase(left.begin());
    entry.object = JoinWords(left, 0);
    if (const SimBluetoothDevice* d = state.FindBluetoothDevice(a)) {
      device = InfoOf(*d);
      return true;
    }
  }
  return false;
}

}  // namespace

// Both outputs are zeroed first, so they are 0 on error. The first radio is opened by name, and
// the find handle's text lists the other radio names one per line.
uint32_t SimBluetooth::FindFirstRadio(BluetoothFind& find, BluetoothRadio& radio) {
  find = 0;
  radio = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  if (s.radios.empty()) return kErrorNoMoreItems;
  std::string rest;
  // Radios A, B and C give the text "B\nC".
  for (size_t i = 1; i < s.radios.size(); ++i) rest += (rest.empty() ? "" : "\n") + s.radios[i].name;
  find = s.session.handles.Open(HandleKind::BluetoothRadioFind, rest);
  radio = s.session.handles.Open(HandleKind::BluetoothRadio, s.radios.front().name);
  return kOk;
}

void SimBluetooth::FindRadioClose(BluetoothFind find) {
  std::lock_guard lock(core_.mutex);
  core_.state.session.handles.Close(find, HandleKind::BluetoothRadioFind);
}

void SimBluetooth::CloseRadio(BluetoothRadio radio) {
  std::lock_guard lock(core_.mutex);
  core_.state.session.handles.Close(radio, HandleKind::BluetoothRadio);
}

// Validates the arguments under the lock, releases the lock for the inquiry wait, then takes it
// again to choose the devices. A device's flags are read only after the wait.
uint32_t SimBluetooth::FindFirstDevice(const BluetoothSearchParams& params, BluetoothFind& find,
                                       BluetoothDeviceInfo& device) {
  find = 0;
  std::string radioName;
  {
    std::lock_guard lock(core_.mutex);
    MachineState& s = core_.state;
    if (params.radio != 0) {
      const HandleEntry* r = s.session.handles.Find(params.radio, HandleKind::BluetoothRadio);
      if (!r) return kErrorInvalidParameter;
      radioName = r->object;
    }
    if (s.radios.empty()) return kErrorNoMoreItems;
    // The timeout multiplier is limited to 48.
    if (params.timeoutMultiplier > 48) return kErrorInvalidParameter;
  }
  // The inquiry takes its time with no lock held.
  if (params.issueInquiry) core_.clock.Sleep(1280u * params.timeoutMultiplier);
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  std::vector<std::string> found;
  for (const SimBluetoothDevice& d : s.bluetoothDevices) {
    // When a radio is named, a device bound to another radio is skipped; a device with an empty
    // radio is seen by every radio.
    if (!radioName.empty() && !d.radio.empty() && !text::EqualsNoCase(d.radio, radioName)) continue;
    const bool known = d.authenticated || d.remembered;
    const bool listed = (params.returnAuthenticated && d.authenticated) || (params.returnRemembered && d.remembered) ||
                        (params.returnConnected && d.connected) ||
                        (params.returnUnknown && !known && d.inRange && params.issueInquiry);
    if (listed) found.push_back(d.address);
  }
  // The first match is returned at once through NextOfFind, and the handle then keeps the rest.
  if (found.empty()) return kErrorNoMoreItems;
  find = s.session.handles.Open(HandleKind::BluetoothDeviceFind, JoinWords(found, 0));
  NextOfFind(s, *s.session.handles.Find(find, HandleKind::BluetoothDeviceFind), device);
  return kOk;
}

uint32_t SimBluetooth::FindNextDevice(BluetoothFind find, BluetoothDeviceInfo& device) {
  std::lock_guard lock(core_.mutex);
  HandleEntry* e = core_.state.session.handles.Find(find, HandleKind::BluetoothDeviceFind);
  if (!e) return kErrorInvalidHandle;
  return NextOfFind(core_.state, *e, device) ? kOk : kErrorNoMoreItems;
}

void SimBluetooth::FindDeviceClose(BluetoothFind find) {
  std::lock_guard lock(core_.mutex);
  core_.state.session.handles.Close(find, HandleKind::BluetoothDeviceFind);
}

// Reports, in the order register, authenticate and send response, which of the three Ex calls the
// module exports.
BluetoothNewerCalls SimBluetooth::LookUpNewerCalls() {
  std::lock_guard lock(core_.mutex);
  const MachineState& s = core_.state;
  return {ModuleExports(s, "BluetoothRegisterForAuthenticationEx"), ModuleExports(s, "BluetoothAuthenticateDeviceEx"),
          ModuleExports(s, "BluetoothSendAuthenticationResponseEx")};
}

// The registration handle's text is the device address. The callback is kept in
// session.registrations under the handle value, and one address may have several registrations.
uint32_t SimBluetooth::RegisterForAuthenticationEx(const BluetoothDeviceInfo& device, BluetoothAuthCallback callback,
                                                   BluetoothRegistration& registration) {
  registration = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  if (!ModuleExports(s, "BluetoothRegisterForAuthenticationEx")) return kErrorProcNotFound;
  if (!callback) return kErrorInvalidParameter;
  registration = s.session.handles.Open(HandleKind::BluetoothRegistration, AddressText(device.address));
  s.session.registrations[registration] = SimAuthRegistration{device.address, std::move(callback)};
  return kOk;
}

// The handle is closed first, so an unknown or already closed registration returns
// kErrorInvalidHandle and leaves the map alone.
uint32_t SimBluetooth::UnregisterAuthentication(BluetoothRegistration registration) {
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  if (!s.session.handles.Close(registration, HandleKind::BluetoothRegistration)) return kErrorInvalidHandle;
  s.session.registrations.erase(registration);
  return kOk;
}

// The checks run in order: the export exists, a radio is present, the device is known and in
// range, it is not already paired, it has no pending timeout, and a callback is registered. An
// already paired device returns kErrorNoMoreItems with fresh info. Each call while timeouts is
// above zero uses one up, so timeouts 2 makes the first two calls return kWaitTimeout.
uint32_t SimBluetooth::AuthenticateDeviceEx(BluetoothRadio, BluetoothDeviceInfo& device, uint32_t) {
  BluetoothAuthCallback callback;
  BluetoothAuthRequest request;
  {
    std::lock_guard lock(core_.mutex);
    MachineState& s = core_.state;
    if (!ModuleExports(s, "BluetoothAuthenticateDeviceEx")) return kErrorProcNotFound;
    if (s.radios.empty()) return kErrorNotFound;
    SimBluetoothDevice* d = s.FindBluetoothDevice(device.address);
    if (!d || !d->inRange) return kErrorDeviceNotConnected;
    if (d->authenticated) {
      device = InfoOf(*d);
      return kErrorNoMoreItems;
    }
    if (d->timeouts > 0) {
      --d->timeouts;
      return kWaitTimeout;
    }
    // The map is ordered and later matches overwrite earlier ones, so with several registrations
    // for the address, the highest handle value wins.
    for (const auto& [handle, reg] : s.session.registrations)
      if (reg.address == d->Address()) callback = reg.callback;
    if (!callback) return kErrorNotAuthenticated;  // nobody answers the request
    // Drops any earlier answer, so that only a response sent during this request counts.
    s.session.responses.erase(d->Address());
    request.device = InfoOf(*d);
    request.method = d->pinRule == kPinRuleNone ? kAuthMethodNumericComparison : kAuthMethodLegacy;
    // For numeric comparison, the value is the address modulo 1000000. Address 0x0011223344AA is
    // 73588229290, so it gives 229290.
    request.numericValue = d->pinRule == kPinRuleNone ? static_cast<uint32_t>(d->Address() % 1000000) : 0;
  }
  // The system asks on a thread of its own and waits for the answer.
  std::thread asker([&] { callback(request); });
  asker.join();
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  // The device is looked up again because the state may have changed while the lock was released.
  SimBluetoothDevice* d = s.FindBluetoothDevice(device.address);
  auto it = s.session.responses.find(device.address);
  if (!d || it == s.session.responses.end()) return kErrorNotAuthenticated;
  const BluetoothAuthResponse r = it->second;
  s.session.responses.erase(it);
  // An answer is accepted only if it is positive and uses the requested method. For numeric
  // comparison the value must also match. For a legacy PIN, pinLength must equal the PIN's length
  // and that many characters of r.pin must equal it, so PIN "123456" needs pinLength 6 and r.pin
  // starting "123456".
  bool accepted = !r.negative && r.method == request.method;
  if (accepted && d->pinRule == kPinRuleNone) {
    accepted = r.numericValue == request.numericValue;
  } else if (accepted) {
    accepted = r.pinLength == d->pin.size() && r.pinLength <= r.pin.size() &&
               std::equal(d->pin.begin(), d->pin.end(), r.pin.begin());
  }
  if (!accepted) return kErrorNotAuthenticated;
  // A successful pairing also makes the device remembered.
  d->authenticated = true;
  d->remembered = true;
  device = InfoOf(*d);
  return kOk;
}

// Keeps only the latest answer per address, replacing any earlier one; the device must exist.
// AuthenticateDeviceEx consumes the answer.
uint32_t SimBluetooth::SendAuthenticationResponseEx(BluetoothRadio, const BluetoothAuthResponse& response) {
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  if (!ModuleExports(s, "BluetoothSendAuthenticationResponseEx")) return kErrorProcNotFound;
  if (!s.FindBluetoothDevice(response.address)) return kErrorInvalidParameter;
  s.session.responses[response.address] = response;
  return kOk;
}

// count and the list are reset first. An unpaired device reports zero with kOk, and entries that
// do not parse as GUIDs are not counted.
uint32_t SimBluetooth::EnumerateInstalledServices(BluetoothRadio, const BluetoothDeviceInfo& device, uint32_t& count,
                                                  std::vector<Guid>* services) {
  count = 0;
  if (services) services->clear();
  std::lock_guard lock(core_.mutex);
  SimBluetoothDevice* d = core_.state.FindBluetoothDevice(device.address);
  if (!d) return kErrorNotFound;
  if (!d->authenticated) return kOk;  // an unpaired device has no installed services
  for (const std::string& text : d->services) {
    Guid g;
    if (!ParseGuid(text, g)) continue;
    ++count;
    if (services) services->push_back(g);
  }
  return kOk;
}

// Every stored entry equal to the service is removed by parsed GUID first, so enabling twice still
// leaves a single entry. Disabling the serial-port service also drops the COM port.
uint32_t SimBluetooth::SetServiceState(BluetoothRadio, const BluetoothDeviceInfo& device, const Guid& service,
                                       bool enable) {
  std::lock_guard lock(core_.mutex);
  MachineState& s = core_.state;
  SimBluetoothDevice* d = s.FindBluetoothDevice(device.address);
  if (!d) return kErrorNotFound;
  if (!d->authenticated) return kErrorNotAuthenticated;
  const std::string text = GuidText(service);
  std::erase_if(d->services, [&](const std::string& x) {
    Guid g;
    return ParseGuid(x, g) && g == service;
  });
  if (!enable) {
    if (service == kSerialPortServiceClass) d->comPort.clear();
    return kOk;
  }
  d->services.push_back(text);
  if (service == kSerialPortServiceClass && d->comPort.empty()) {
    // The next COM number no port and no other device has, from COM5 on.
    for (int n = 5;; ++n) {
      const std::string name = "COM" + std::to_string(n);
      bool taken = s.spooler.FindPort(name + ":") != nullptr;
      for (const SimBluetoothDevice& other : s.bluetoothDevices) taken = taken || text::EqualsNoCase(other.comPort, name);
      if (!taken) {
        d->comPort = name;
        break;
      }
    }
  }
  return kOk;
}

// Works only on a paired or remembered device. The device stays in the list with its pairing,
// services and COM port cleared, so a later inquiry can find it again as unknown.
uint32_t SimBluetooth::RemoveDevice(uint64_t address) {
  std::lock_guard lock(core_.mutex);
  SimBluetoothDevice* d = core_.state.FindBluetoothDevice(address);
  if (!d || !(d->authenticated || d->remembered)) return kErrorNotFound;
  d->authenticated = false;
  d->remembered = false;
  d->connected = false;
  d->services.clear();
  d->comPort.clear();
  return kOk;
}

// Uses the same three conditions as ReadSerialPortName, so every path listed here can be resolved
// back to its port name.
uint32_t SimBluetooth::EnumSerialPortInterfaces(std::vector<std::string>& devicePaths) {
  devicePaths.clear();
  std::lock_guard lock(core_.mutex);
  for (const SimBluetoothDevice& d : core_.state.bluetoothDevices)
    if (d.authenticated && !d.comPort.empty() && d.HasService(kSerialPortServiceClass))
      devicePaths.push_back(SerialInterfacePath(d));
  return kOk;
}

// Paths are compared without case, and the first matching device's port is returned.
uint32_t SimBluetooth::ReadSerialPortName(const std::string& devicePath, std::string& portName) {
  portName.clear();
  std::lock_guard lock(core_.mutex);
  for (const SimBluetoothDevice& d : core_.state.bluetoothDevices) {
    if (d.authenticated && !d.comPort.empty() && d.HasService(kSerialPortServiceClass) &&
        text::EqualsNoCase(SerialInterfacePath(d), devicePath)) {
      portName = d.comPort;
      return kOk;
    }
  }
  return kErrorFileNotFound;
}

}  // namespace velmora::sim
