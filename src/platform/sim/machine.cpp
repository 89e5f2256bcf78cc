// Machine: the simulated machine's core, its ports and what it recorded.
#include "platform/sim/machine.h"

#include <mutex>

#include "common/text.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

namespace fs = std::filesystem;

// The root folder is created first, then replaced by its absolute, lexically normal form only when
// fs::absolute succeeds; otherwise it stays as given. rootUtf8 is derived last, so FilesRoot
// reports the same form the file code uses.
Core::Core(const std::string& filesRoot) : state(MachineState::Clean()) {
  std::error_code ec;
  root = HostPathFromUtf8(filesRoot);
  fs::create_directories(root, ec);
  fs::path absolute = fs::absolute(root, ec);
  if (!ec) root = absolute.lexically_normal();
  rootUtf8 = HostPathToUtf8(root);
}

Machine::Machine(const std::string& filesRoot) : impl_(std::make_unique<Impl>()) {
  impl_->core = std::make_shared<Core>(filesRoot);
  // The back pointer is set before the standard files are made, so the core already refers to this
  // machine when the rules first use it.
  impl_->core->machine = this;
  rules::EnsureStandardFiles(*impl_->core);
  // The system's own programs found on the search path.
  RegisterTool("sc.exe", RunServiceControlTool);
}

Machine::~Machine() = default;

std::vector<std::string> Machine::SpoolerDialogs() const {
  // Every recorder getter copies its list under the core's mutex, so the caller gets a snapshot
  // that later calls on other threads do not change.
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.dialogs;
}

std::vector<uintptr_t> Machine::SpoolerDialogOwners() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.dialogOwners;
}

void Machine::AnswerSpoolerDialogs(bool confirm, const std::string& portName) {
  std::lock_guard lock(impl_->core->mutex);
  impl_->core->state.session.dialogsConfirm = confirm;
  impl_->core->state.session.dialogPortName = portName;
}

std::vector<std::string> Machine::PrinterCommands() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.printerCommands;
}

std::vector<uintptr_t> Machine::PrinterCommandOwners() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.printerCommandOwners;
}

std::vector<std::string> Machine::PrinterNotifications() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.printerNotifications;
}

platform::Platform Machine::Ports() {
  // The ports point into the core, which the machine owns, so they stay valid only while this
  // machine lives; resources and console keep their defaults.
  Core& c = *impl_->core;
  platform::Platform p;
  p.registry = &c.registry;
  p.system = &c.system;
  p.files = &c.files;
  p.spooler = &c.spooler;
  p.processes = &c.processes;
  p.services = &c.services;
  p.shell = &c.shell;
  p.trust = &c.trust;
  p.deviceInstall = &c.deviceInstall;
  p.bluetooth = &c.bluetooth;
  p.deviceSetup = &c.deviceSetup;
  p.deviceChannel = &c.deviceChannel;
  p.clock = &c.clock;
  return p;
}

const std::string& Machine::FilesRoot() const { return impl_->core->rootUtf8; }

std::string Machine::HostPath(const std::string& windowsPath) const {
  ResolvedPath r = impl_->core->Resolve(windowsPath);
  // Only an unusable path gives "". A path whose file or folders are missing still gets a host
  // path: its found part uses real names and the rest keeps the spelling as written.
  if (r.error) return "";
  return HostPathToUtf8(r.host);
}

SimClock& Machine::Clock() { return impl_->core->clock; }

void Machine::PlugUsbPrinter(const SimDevice& device) {
  Core& core = *impl_->core;
  {
    std::lock_guard lock(core.mutex);
    MachineState& state = core.state;
    // An already known device keeps its own port. Only a newly added device with no port takes the
    // one derived from its instance id.
    SimDevice* d = state.FindDevice(device.instanceId);
    if (d == nullptr) {
      state.devices.push_back(device);
      d = &state.devices.back();
      if (d->port.empty()) d->port = SimDevice::PortOf(d->instanceId);
    }
    d->present = true;
    d->removed = false;
    // The USB monitor adds the port only when it keeps its ports in the registry and no existing
    // port has that name, compared ignoring case, so plugging in twice adds it once.
    if (!d->port.empty() && rules::KeepsPortsInRegistry(state, "USB Monitor")) {
      bool exists = false;
      for (const platform::PortInfo2& p : rules::Ports(state)) exists = exists || text::EqualsNoCase(p.portName, d->port);
      if (!exists) rules::AddRegistryPort(state, "USB Monitor", d->port);
    }
  }
  // Runs after the lock's scope has closed, so queue creation is not entered while this call holds
  // the mutex.
  rules::CreatePlugAndPlayQueues(core);
}

bool Machine::UnplugUsbPrinter(const std::string& instanceId) {
  std::lock_guard lock(impl_->core->mutex);
  SimDevice* d = impl_->core->state.FindDevice(instanceId);
  if (d == nullptr) return false;
  // Only the presence flag changes. `removed` and the device's entry stay, so a later
  // PlugUsbPrinter finds the same device again.
  d->present = false;
  return true;
}

void Machine::SetDeviceResponder(const std::string& instanceId, std::shared_ptr<DeviceResponder> responder) {
  // This call and DeviceWrites do not take the core's mutex.
  impl_->core->deviceChannel.SetResponder(instanceId, std::move(responder));
}

std::vector<std::string> Machine::DeviceWrites() const { return impl_->core->deviceChannel.Writes(); }

std::vector<std::string> Machine::MessageBoxes() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.messageBoxes;
}

std::vector<uintptr_t> Machine::MessageBoxOwners() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.messageBoxOwners;
}

std::vector<std::string> Machine::DebugOutput() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.debugOutput;
}

std::vector<std::string> Machine::ShellExecutions() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.shellExecutions;
}

void Machine::SetMessageBoxAnswer(int answer) {
  std::lock_guard lock(impl_->core->mutex);
  impl_->core->state.session.messageBoxAnswer = answer;
}

std::vector<uint32_t> Machine::Broadcasts() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.broadcasts;
}

std::vector<uint32_t> Machine::ServiceManagerOpens() const {
  std::lock_guard lock(impl_->core->mutex);
  return impl_->core->state.session.serviceManagerOpens;
}

// Returns the state without locking it; callers must hold Lock() while they use it.
MachineState& Machine::State() { return impl_->core->state; }
const MachineState& Machine::State() const { return impl_->core->state; }

std::unique_lock<std::recursive_mutex> Machine::Lock() const {
  // The mutex is recursive, so a thread that holds Lock() can still call getters such as
  // MessageBoxes, which lock it again.
  return std::unique_lock<std::recursive_mutex>(impl_->core->mutex);
}

void Machine::InstallDriverPackage(const SimDriverPackage& package) {
  rules::InstallDriverPackage(*impl_->core, package);
}

uint32_t Machine::AddLink(const std::string& linkPath, const std::string& target, bool folder) {
  return MakeLink(*impl_->core, linkPath, target, folder);
}

void Machine::RegisterTool(const std::string& exeName, ToolHandler handler) {
  std::lock_guard lock(impl_->core->mutex);
  // Tools are keyed in lower case, so registering "SC.EXE" replaces the built-in "sc.exe".
  impl_->core->tools[text::ToLower(exeName)] = std::move(handler);
}

void Machine::UnregisterTool(const std::string& exeName) {
  std::lock_guard lock(impl_->core->mutex);
  impl_->core->tools.erase(text::ToLower(exeName));
}

int Machine::AddBroadcastListener(std::function<void(uint32_t)> listener) {
  std::lock_guard lock(impl_->core->mutex);
  // Ids come from a counter that only grows, so an id is not reused after its listener is removed.
  int id = impl_->core->nextListener++;
  impl_->core->listeners.emplace_back(id, std::move(listener));
  return id;
}

void Machine::RemoveBroadcastListener(int id) {
  std::lock_guard lock(impl_->core->mutex);
  auto& l = impl_->core->listeners;
  // Only the first listener with the id is removed; an unknown id changes nothing.
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->first == id) {
      l.erase(it);
      return;
    }
  }
}

}  // namespace velmora::sim
