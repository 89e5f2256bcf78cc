#include "engine/thread_operation.h"

#include <mutex>

#include "base/report.h"
#include "base/switches.h"
#include "common/text.h"
#include "engine/device_installer.h"
#include "engine/driver_install.h"
#include "engine/installer_service.h"
#include "engine/ports.h"
#include "engine/removal.h"
#include "engine/removal_audit.h"
#include "engine/printers.h"
#include "engine/service_control.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

std::mutex g_stepsLock;
RemovalSteps g_steps;

// The steps set by SetRemovalSteps, the engine's own removal for those not set.
RemovalSteps Steps() {
  RemovalSteps steps;
  {
    std::lock_guard<std::mutex> guard(g_stepsLock);
    steps = g_steps;
  }
  if (!steps.UpdateDrivers) steps.UpdateDrivers = UpdateDrivers;
  if (!steps.DeletePrinters) steps.DeletePrinters = DeletePrinters;
  if (!steps.DeleteDrivers) steps.DeleteDrivers = DeleteDrivers;
  if (!steps.CleanUpUsbDevices) steps.CleanUpUsbDevices = CleanUpUsbDevices;
  return steps;
}

}  // namespace

void SetRemovalSteps(RemovalSteps steps) {
  std::lock_guard<std::mutex> guard(g_stepsLock);
  g_steps = std::move(steps);
}

CThreadOperation::CThreadOperation(OperationState& state, std::function<void()> closeOwner)
    : state_(state), closeOwner_(std::move(closeOwner)) {}

CThreadOperation::~CThreadOperation() { Wait(); }

void CThreadOperation::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void CThreadOperation::Wait() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool CThreadOperation::RunAndWait(OperationState& state) {
  CThreadOperation worker(state, nullptr);
  worker.Start();
  worker.Wait();
  return base::TheSwitches().operationSuccess != 0;
}

void CThreadOperation::Run() {
  platform::System& system = *Current().system;
  bool com = system.InitializeCom();
  if (prepare_) prepare_();
  base::TheSwitches().operationSuccess = 0;
  RemoveInstallerService();
  switch (state_.SetupMode) {
    case kSetupInstall:
      Install();
      break;
    case kSetupUpdate:
      Steps().UpdateDrivers(state_);
      break;
    case kSetupDelete:
      Delete();
      break;
    default:
      break;
  }
  if (NeedsInstallerService(state_)) InstallInstallerService();
  if (closeOwner_) closeOwner_();
  if (com) system.UninitializeCom();
}

void CThreadOperation::Install() {
  catalogue::DriverModelRecord& selection = state_.selection;
  const std::string mode = catalogue::GetManufacturerMode(selection.ref);
  // The kind's install route; a value that names no kind goes the USB way.
  const base::ConnectionKind* kind = base::FindConnectionKind(state_.SetupPortType);
  switch (kind != nullptr ? kind->route : base::InstallRoute::UsbDevice) {
    case base::InstallRoute::Network:
      InstallNetworkPrinter(state_);
      return;
    case base::InstallRoute::Bluetooth:
      InstallBluetoothPrinter(state_);
      return;
    case base::InstallRoute::LocalPort:
      break;
    case base::InstallRoute::UsbDevice:
      // The device installer on Windows 10 and later when the package is signed by
      // Microsoft and packages are allowed.
      if (Current().system->TrueVersion().major > 6 && base::TheSwitches().noPackage == 0 &&
          AreCatalogsMicrosoftSigned(mode)) {
        InstallDriverWithDevcon(state_);
        return;
      }
      break;
  }
  if (InstallPrinterDriver(state_, selection.modelName, mode) && CreatePrinter(state_))
    base::TheSwitches().operationSuccess = 1;
}

void CThreadOperation::Delete() {
  RemovalSteps steps = Steps();
  state_.removedPrinters.clear();
  state_.removedDrivers.clear();
  steps.DeletePrinters(state_, portsToCheck_);
  steps.DeleteDrivers(state_);
  steps.CleanUpUsbDevices(state_, portsToCheck_);
  DeleteUnusedPorts();
  RestartSpooler();
  RunDevcon(" rescan");
  // What is left of the removed printers and drivers, for the administrator.
  if (base::TheSwitches().debugMode != 0)
    for (const std::string& line : AuditRemoval(state_)) base::ReportMessage(base::kColorInfo, line);
}

void CThreadOperation::DeleteUnusedPorts() {
  if (portsToCheck_.empty()) return;
  // A port that any remaining printer uses stays, however often it was added; when the
  // printers cannot be listed nothing is known to be unused, and nothing is deleted.
  std::vector<platform::PrinterInfo2> printers;
  if (Current().spooler->EnumLocalPrinters(printers) == platform::kOk) {
    for (const platform::PrinterInfo2& printer : printers)
      std::erase_if(portsToCheck_, [&](const std::string& port) { return text::EqualsNoCase(port, printer.portName); });
    for (const std::string& port : portsToCheck_) DeletePort(state_, port);
  }
  portsToCheck_.clear();
}

}  // namespace velmora::engine
