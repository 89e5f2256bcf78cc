// The installer service's portable code (see installer_service.h).
#include "installer_service/installer_service.h"

#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::tools {

namespace {

using platform::Current;

// The printer-data key under which each moved queue records the device now on its port.
constexpr const char* kPnPDataKey = "PnPData";

// Compares without regard to case, so "USB001" matches "usb001".
bool Contains(const std::vector<std::string>& list, std::string_view item) {
  for (const std::string& s : list)
    if (text::EqualsNoCase(s, item)) return true;
  return false;
}

// Moves one queue to `port` and records the device in its PnPData values.
uint32_t MoveQueue(const std::string& printer, const platform::UsbPrintingDevice& device) {
  platform::Spooler& spooler = *Current().spooler;
  platform::PrinterHandle handle = 0;
  // Full access is needed to change the port; an open failure returns at once, with no handle to
  // close.
  if (uint32_t error = spooler.OpenPrinter(printer, platform::kPrinterAllAccess, 0, handle)) return error;
  platform::PrinterInfo level;
  // Level 2 is read, only its port replaced and then written back, so the queue's other settings
  // stay as they were.
  uint32_t error = spooler.GetPrinter(handle, 2, level);
  if (!error) {
    platform::PrinterInfo2 info = std::get<platform::PrinterInfo2>(level);
    info.portName = device.portName;
    info.securityDescriptor.clear();  // left as it is
    error = spooler.SetPrinter(handle, info);
  }
  // The PnPData values are written only after the port change succeeded; the handle is closed on
  // every path after a successful open, and the result is the first error met.
  if (!error) error = spooler.SetPrinterDataEx(handle, kPnPDataKey, "DeviceInstanceId", platform::RegValue::String(device.instanceId));
  if (!error) error = spooler.SetPrinterDataEx(handle, kPnPDataKey, "HardwareId", platform::RegValue::String(device.hardwareId));
  spooler.ClosePrinter(handle);
  return error;
}

}  // namespace

uint32_t ScanAndMoveQueues(const PackageModels& models, std::vector<QueueMove>& moves, ToolOutput& log) {
  moves.clear();
  std::vector<platform::UsbPrintingDevice> devices;
  if (uint32_t error = Current().deviceInstall->EnumUsbPrintingDevices(devices)) {
    log.Write("DrvInstallerSvc: cannot list the USB printing devices, error " + std::to_string(error) + ".\n");
    return error;
  }
  std::vector<platform::PrinterInfo2> printers;
  if (uint32_t error = Current().spooler->EnumLocalPrinters(printers)) {
    log.Write("DrvInstallerSvc: cannot list the printers, error " + std::to_string(error) + ".\n");
    return error;
  }
  std::vector<std::string> livePorts;  // ports with a present device
  for (const platform::UsbPrintingDevice& d : devices) livePorts.push_back(d.portName);
  std::vector<std::string> usedPorts;  // ports some queue uses
  for (const platform::PrinterInfo2& p : printers)
    for (const std::string& port : SplitPorts(p.portName)) usedPorts.push_back(port);

  uint32_t firstError = 0;
  // Marks queues already moved in this scan so a second device cannot take the same queue.
  std::vector<bool> moved(printers.size(), false);
  for (const platform::UsbPrintingDevice& device : devices) {
    // A device whose port some queue already uses needs no move.
    if (device.portName.empty() || Contains(usedPorts, device.portName)) continue;
    const PackageModel* model = models.FindByHardwareId(device.hardwareId);
    // Devices of models the package does not carry are left alone.
    if (!model) continue;
    // The first queue of that model waiting on one USB port whose device is gone.
    for (size_t i = 0; i < printers.size(); ++i) {
      const platform::PrinterInfo2& p = printers[i];
      const std::vector<std::string> ports = SplitPorts(p.portName);
      // A candidate has exactly one port, that port is a USB port with no present device, its
      // driver name equals the model name ignoring case, and it was not moved yet. For example a
      // queue of model M on USB001 (device unplugged) moves to USB002 when a device of M is
      // present there and no queue uses USB002.
      if (moved[i] || ports.size() != 1 || !IsUsbPortName(ports[0]) || Contains(livePorts, ports[0]) ||
          !text::EqualsNoCase(p.driverName, model->name))
        continue;
      uint32_t error = MoveQueue(p.printerName, device);
      if (error) {
        log.Write("DrvInstallerSvc: cannot move \"" + p.printerName + "\" from " + ports[0] + " to " + device.portName +
                  ", error " + std::to_string(error) + ".\n");
        if (!firstError) firstError = error;
        // A failed move tries the next candidate for the same device; only the first error is kept
        // for the return value.
        continue;
      }
      moved[i] = true;
      // After a success the device's port counts as used and the inner loop stops, so each device
      // takes at most one queue.
      usedPorts.push_back(device.portName);
      moves.push_back({p.printerName, ports[0], device.portName, device.instanceId});
      log.Write("DrvInstallerSvc: moved \"" + p.printerName + "\" from " + ports[0] + " to " + device.portName + ".\n");
      break;
    }
  }
  return firstError;
}

uint32_t InstallerServiceRun(const std::string& programPath, ServiceEvents& events, ToolOutput& log,
                             const ServiceTimings& timings) {
  PackageModels models;
  models.Load(FolderOf(programPath));
  std::vector<QueueMove> moves;
  for (;;) {
    // The scan's result is ignored here; its failures are only logged, and a later scan tries
    // again.
    ScanAndMoveQueues(models, moves, log);
    ServiceEvent event = events.Wait(timings.pollMs);
    if (event == ServiceEvent::Stop) return 0;
    // A device brings its printing node and port a moment after its interface: the
    // scan waits until arrivals have been quiet for the settle time.
    while (event == ServiceEvent::DeviceArrival) {
      // Each new arrival restarts the settle wait: arrivals at 0 ms and 1500 ms with settleMs 2000
      // lead to a scan near 3500 ms. A poll time-out goes straight to the next scan.
      event = events.Wait(timings.settleMs);
      if (event == ServiceEvent::Stop) return 0;
    }
  }
}

uint32_t InstallerServiceConsoleMain(const ToolRun& run) {
  // The scan option must be the only argument; with any extra argument the program falls through
  // to wrong usage.
  if (run.args.size() == 1 && IsOption(run.args[0], "scan")) {
    PackageModels models;
    models.Load(FolderOf(run.programPath));
    std::vector<QueueMove> moves;
    uint32_t error = ScanAndMoveQueues(models, moves, run.out);
    // "no queue to move" is printed only for a scan that moved nothing and failed nowhere;
    // failures have already logged their own lines.
    if (moves.empty() && !error) run.out.Write("DrvInstallerSvc: no queue to move.\n");
    return error ? 2 : 0;
  }
  // With no arguments the program says it is meant to run as a service; both this and an unknown
  // argument end with the wrong-usage code.
  if (run.args.empty()) {
    run.out.Write("DrvInstallerSvc: this program runs as the service \"");
    run.out.Write(kInstallerServiceName);
    run.out.Write("\"; from a console it takes /scan.\n");
  } else {
    run.out.Write("DrvInstallerSvc: unknown command \"" + run.args[0] + "\".\n");
  }
  return kExitWrongUsage;
}

}  // namespace velmora::tools
