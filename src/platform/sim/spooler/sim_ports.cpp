// The print spooler of the simulated machine: ports (the spooler's own list and the
// registry monitors' keys, rules/port_monitors.cpp), the monitors' dialogs, the
// transceive call (xcv_monitors.cpp) and the user's default printer.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"
#include "platform/sim/spooler/sim_spooler.h"
#include "platform/sim/spooler/xcv_monitors.h"

namespace velmora::sim {

using namespace platform;

namespace {

// Case-insensitive linear search. The pointer it returns points into the vector that was passed
// in, so callers keep that vector alive while they use the pointer.
const PortInfo2* FindAnyPort(const std::vector<PortInfo2>& ports, const std::string& name) {
  for (const auto& p : ports)
    if (text::EqualsNoCase(p.portName, name)) return &p;
  return nullptr;
}

}  // namespace

uint32_t SimSpooler::EnumPorts(std::vector<PortInfo2>& ports) {
  ports.clear();
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  // rules::Ports builds the full list each time it is called.
  ports = rules::Ports(core_.state);
  return kOk;
}

uint32_t SimSpooler::AddPort(uintptr_t owner, const std::string& monitorName) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  if (AdminCheck()) return AdminCheck();
  const SimMonitor* m = state.spooler.FindMonitor(monitorName);
  // A missing monitor gives invalid name, not unknown monitor.
  if (!m) return kErrorInvalidName;
  // The monitor's own dialog asks for the port; the user's answer is the session's.
  state.session.dialogs.push_back("AddPort|" + m->name);
  state.session.dialogOwners.push_back(owner);
  const std::string name = state.session.dialogPortName;
  // A cancelled dialog and an empty name are both reported as cancelled.
  if (!state.session.dialogsConfirm || name.empty()) return kErrorCancelled;
  // Duplicates are checked across both the registry ports and the spooler's own ports.
  if (FindAnyPort(rules::Ports(state), name)) return kErrorAlreadyExists;
  if (rules::KeepsPortsInRegistry(state, m->name)) {
    rules::AddRegistryPort(state, m->name, name);
  } else {
    PortInfo2 p;
    p.portName = name;
    p.monitorName = m->name;
    // Ports the spooler keeps itself use the monitor's name as their description and are write
    // ports.
    p.description = m->name;
    p.portType = kPortTypeWrite;
    state.spooler.ports.push_back(p);
  }
  return kOk;
}

uint32_t SimSpooler::ConfigurePort(uintptr_t owner, const std::string& portName) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  if (AdminCheck()) return AdminCheck();
  const std::vector<PortInfo2> ports = rules::Ports(state);
  const PortInfo2* p = FindAnyPort(ports, portName);
  if (!p) return kErrorUnknownPort;
  // Only the dialog is recorded. The port itself is never changed, whatever the user answers.
  state.session.dialogs.push_back("ConfigurePort|" + p->portName);
  state.session.dialogOwners.push_back(owner);
  return state.session.dialogsConfirm ? static_cast<uint32_t>(kOk) : static_cast<uint32_t>(kErrorCancelled);
}

uint32_t SimSpooler::DeletePort(uintptr_t, const std::string& portName) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  if (AdminCheck()) return AdminCheck();
  const std::vector<PortInfo2> ports = rules::Ports(state);
  const PortInfo2* p = FindAnyPort(ports, portName);
  if (!p) return kErrorUnknownPort;
  for (const SimPrinter& printer : state.spooler.printers)
    if (text::EqualsNoCase(printer.info.portName, p->portName)) return kErrorBusy;
  // An empty result means no registry monitor holds the port, so it must be one of the spooler's
  // own ports.
  const std::string monitor = rules::RegistryPortMonitor(state, p->portName);
  if (!monitor.empty()) {
    rules::RemoveRegistryPort(state, monitor, p->portName);
    return kOk;
  }
  auto& own = state.spooler.ports;
  for (auto it = own.begin(); it != own.end(); ++it) {
    if (text::EqualsNoCase(it->portName, portName)) {
      own.erase(it);
      break;
    }
  }
  return kOk;
}

uint32_t SimSpooler::XcvData(PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input,
                             uint32_t outputSize, XcvAnswer& answer) {
  answer = XcvAnswer{};
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  HandleEntry* e = core_.state.session.handles.Find(xcv, HandleKind::Xcv);
  if (!e) return kErrorInvalidHandle;
  if (!core_.state.spooler.FindMonitor(e->object)) return kErrorInvalidHandle;  // the monitor went
  // kOk only means the command reached the monitor. The command's own result is in answer.status.
  answer.status = RunXcvCommand(core_.state, e->object, command, e->access, input, outputSize, answer);
  return kOk;
}

uint32_t SimSpooler::GetDefaultPrinter(std::string& name) {
  name.clear();
  std::lock_guard lock(core_.mutex);
  const std::string& d = core_.state.spooler.defaultPrinter;
  // A stored name whose printer is gone is reported as not found, the same as having no default.
  if (d.empty() || !core_.state.spooler.FindPrinter(d)) return kErrorFileNotFound;
  // The name is returned as the printer record spells it.
  name = core_.state.spooler.FindPrinter(d)->info.printerName;
  return kOk;
}

uint32_t SimSpooler::SetDefaultPrinter(const std::string& name) {
  std::lock_guard lock(core_.mutex);
  if (!rules::SpoolerAnswers(core_)) return kRpcServerUnavailable;
  MachineState& state = core_.state;
  if (name.empty()) {
    // No name: keeps a default there is, else takes the first printer.
    if (!state.spooler.defaultPrinter.empty() && state.spooler.FindPrinter(state.spooler.defaultPrinter)) return kOk;
    if (state.spooler.printers.empty()) return kErrorInvalidPrinterName;
    state.spooler.defaultPrinter = state.spooler.printers.front().info.printerName;
    return kOk;
  }
  std::string local = name;
  // A "\\server\printer" name must name this machine. With computerName "pc1", "\\PC1\Laser"
  // becomes "Laser". "\\PC1" with no second backslash is rejected.
  if (local.rfind("\\\\", 0) == 0) {
    size_t slash = local.find('\\', 2);
    if (slash == std::string::npos || !text::EqualsNoCase(local.substr(2, slash - 2), state.os.computerName))
      return kErrorInvalidPrinterName;
    local = local.substr(slash + 1);
  }
  SimPrinter* p = state.spooler.FindPrinter(local);
  // A printer marked pending deletion cannot become the default.
  if (!p || (p->info.status & kPrinterStatusPendingDeletion)) return kErrorInvalidPrinterName;
  state.spooler.defaultPrinter = p->info.printerName;
  return kOk;
}

}  // namespace velmora::sim
