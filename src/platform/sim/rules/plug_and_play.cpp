// spooler x devices: the queues Plug and Play creates. When a driver for a present
// printing device's hardware id is installed (AddPrinterDriver with that hardware id, or
// a driver-store package that lists it), the system installs the device and the spooler
// creates its queue: named after the model, on the device's port, with the device
// recorded in the queue's PnPData key, and the queue's PrintQueue software device
// below the printing node.
#include <mutex>

#include "common/text.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

using namespace platform;

namespace {

bool Matches(const MachineState& state, const SimDriver& driver, const SimDevice& device) {
  if (device.hardwareId.empty()) return false;
  if (text::EqualsNoCase(driver.info.hardwareId, device.hardwareId)) return true;
  for (const SimDriverPackage& p : state.spooler.packages) {
    if (driver.info.infPath.empty() || !text::EqualsNoCase(p.infPath, driver.info.infPath)) continue;
    for (const auto& id : p.hardwareIds)
      if (text::EqualsNoCase(id, device.hardwareId)) return true;
  }
  return false;
}

bool HasQueue(MachineState& state, const SimDevice& device) { return HasPlugAndPlayQueue(state, device.instanceId); }

}  // namespace

bool HasPlugAndPlayQueue(MachineState& state, const std::string& instanceId) {
  for (const SimPrinter& p : state.spooler.printers) {
    RegistryKey* key = PrinterKey(state, p.info.printerName, false);
    RegistryKey* pnp = key ? key->FindSubkey("PnPData") : nullptr;
    const RegistryValueEntry* id = pnp ? pnp->FindValue("DeviceInstanceId") : nullptr;
    std::string text;
    if (id && id->value.AsString(text) && text::EqualsNoCase(text, instanceId)) return true;
  }
  return false;
}

namespace {

std::string UniqueQueueName(MachineState& state, const std::string& model) {
  if (!state.spooler.FindPrinter(model)) return model;
  for (int n = 1;; ++n) {
    std::string name = model + " (Copy " + std::to_string(n) + ")";
    if (!state.spooler.FindPrinter(name)) return name;
  }
}

// The PrintQueue software device of a printing node: the one there is (a phantom left
// by an earlier queue comes back), else a new one whose GUID is made from the node's id.
void AddPrintQueueDevice(MachineState& state, const SimDevice& device) {
  for (const SimPrintQueueDevice& q : state.printQueueDevices)
    if (text::EqualsNoCase(q.parentId, device.instanceId)) return;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a of the upper-case id
  for (char c : text::ToUpper(device.instanceId)) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  const std::string id = text::Format("SWD\\PRINTENUM\\{%08X-%04X-4%03X-8%03X-%012llX}",
                                      static_cast<uint32_t>(hash >> 32), static_cast<uint32_t>((hash >> 16) & 0xFFFF),
                                      static_cast<uint32_t>(hash & 0xFFF), static_cast<uint32_t>((hash >> 20) & 0xFFF),
                                      static_cast<unsigned long long>(hash & 0xFFFFFFFFFFFFull));
  state.printQueueDevices.push_back({id, device.instanceId});
}

}  // namespace

void CreatePlugAndPlayQueues(Core& core) {
  std::lock_guard lock(core.mutex);
  MachineState& state = core.state;
  const std::string native = NativeEnvironment(state.os);
  for (const SimDevice& device : state.devices) {
    if (!DevicesState::NodePresent(device) || HasQueue(state, device)) continue;
    const SimDriver* driver = nullptr;
    for (const SimDriver& d : state.spooler.drivers)
      if (!driver && text::EqualsNoCase(d.info.environment, native) && Matches(state, d, device)) driver = &d;
    if (!driver) continue;
    bool portExists = false;
    for (const PortInfo2& p : Ports(state)) portExists = portExists || text::EqualsNoCase(p.portName, device.port);
    if (!portExists) AddRegistryPort(state, "USB Monitor", device.port);
    PrinterInfo2 info;
    info.printerName = UniqueQueueName(state, driver->info.name);
    info.portName = device.port;
    info.driverName = driver->info.name;
    info.printProcessor = driver->info.printProcessor.empty() ? "winprint" : driver->info.printProcessor;
    info.datatype = "RAW";
    info.attributes = kPrinterAttributeLocal;
    info.priority = 1;
    const std::string mfg = driver->info.mfgName;
    const std::string url = driver->info.oemUrl;
    SimPrinter& queue = AddQueue(state, info);
    RegistryKey& pnp = PrinterKey(state, queue.info.printerName, true)->AddSubkey("PnPData");
    pnp.SetValue("DeviceInstanceId", RegValue::String(device.instanceId));
    pnp.SetValue("HardwareId", RegValue::String(device.hardwareId));
    pnp.SetValue("Manufacturer", RegValue::String(mfg));
    pnp.SetValue("OEM URL", RegValue::String(url));
    AddPrintQueueDevice(state, device);
  }
}

void InstallDriverPackage(Core& core, const SimDriverPackage& package) {
  {
    std::lock_guard lock(core.mutex);
    MachineState& state = core.state;
    if (SimDriverPackage* existing = state.spooler.FindPackage(package.infPath))
      *existing = package;
    else
      state.spooler.packages.push_back(package);
    const std::string native = NativeEnvironment(state.os);
    for (const auto& name : package.drivers) {
      SimDriver* d = state.spooler.FindDriver(native, name);
      if (!d) {
        SimDriver driver;
        driver.info.name = name;
        driver.info.environment = native;
        driver.info.version = 3;
        state.spooler.drivers.push_back(driver);
        d = &state.spooler.drivers.back();
      }
      d->info.infPath = package.infPath;
    }
  }
  CreatePlugAndPlayQueues(core);
}

}  // namespace velmora::sim::rules
