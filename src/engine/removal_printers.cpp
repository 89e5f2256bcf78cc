// The delete operation's printer side: DeletePrinters with the printer's Bluetooth
// pairing, forms and device nodes, DeleteForms, FindPrintQueueDevices,
// RemoveDeviceNode and CleanUpUsbDevices.
#include <algorithm>

#include "base/report.h"
#include "common/text.h"
#include "engine/device_installer.h"
#include "engine/engine_report.h"
#include "engine/printers.h"
#include "engine/removal.h"
#include "platform/device_setup.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace velmora::engine {

using platform::Current;

namespace {

constexpr const char* kDeletePrinterFailed = "删除打印机: %s. 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kPurgeFailed = "删除打印机所有业务: %s. 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kDeletePrinterDone = "删除打印机: %s. 成功.";
constexpr const char* kRestartToFinish = "You need to restart the system to complete the deletion";

// A string value of the printer's data; "" when it cannot be read.
std::string PrinterText(platform::PrinterHandle printer, const std::string& key, const std::string& value) {
  platform::RegValue data;
  std::string out;
  if (Current().spooler->GetPrinterDataEx(printer, key, value, data) != platform::kOk || !data.AsString(out)) return "";
  return out;
}

bool ReadLevel2(platform::PrinterHandle printer, platform::PrinterInfo2& out) {
  platform::PrinterInfo info;
  if (Current().spooler->GetPrinter(printer, 2, info) != platform::kOk) return false;
  out = std::get<platform::PrinterInfo2>(info);
  return true;
}

std::vector<platform::PrinterInfo2> LocalPrinters() {
  std::vector<platform::PrinterInfo2> printers;
  if (Current().spooler->EnumLocalPrinters(printers) != platform::kOk) printers.clear();
  return printers;
}

void DeleteOnePrinter(OperationState& state, const std::string& name, std::vector<std::string>& portsToCheck) {
  platform::Spooler& spooler = *Current().spooler;
  // 1. Open.
  OpenedPrinter printer(name);
  if (!printer.Opened()) {
    Report(base::kColorFailure, kDeletePrinterFailed, {name, static_cast<int>(printer.Error()), ErrorText(printer.Error())});
    return;
  }
  RemovedPrinter record;
  record.printerName = name;
  // 2. The Bluetooth pairing goes first, whatever happens to the queue.
  if (PrinterText(printer.Handle(), "PrinterDriverData", "DeviceType") == "Bluetooth") {
    record.bluetoothAddress = PrinterText(printer.Handle(), "PrinterDriverData", "BluetoothAddress");
    if (BluetoothSteps* bluetooth = GetBluetoothSteps()) bluetooth->RemoveBluetoothDevice(record.bluetoothAddress);
  }
  // 3. The printer's device nodes.
  record.deviceInstanceId = PrinterText(printer.Handle(), "PnPData", "DeviceInstanceId");
  PrintQueueDevices devices = FindPrintQueueDevices(record.deviceInstanceId);
  record.queueDeviceId = devices.queueDeviceId;
  record.grandparentId = devices.grandparentId;
  // 4. Its description (name and port are needed after the deletion).
  platform::PrinterInfo2 info;
  if (ReadLevel2(printer.Handle(), info)) {
    record.printerName = info.printerName;
    record.portName = info.portName;
    record.driverName = info.driverName;
  }
  state.removedPrinters.push_back(record);
  // 5. Its jobs: a printer whose jobs stay, stays.
  if (uint32_t error = spooler.PurgePrinter(printer.Handle()); error != platform::kOk) {
    Report(base::kColorFailure, kPurgeFailed, {name, static_cast<int>(error), ErrorText(error)});
    return;
  }
  // 6. The forms its driver added.
  DeleteForms(state, printer.Handle());
  // 7. The queue.
  if (uint32_t error = spooler.DeletePrinter(printer.Handle()); error != platform::kOk) {
    Report(base::kColorFailure, kDeletePrinterFailed, {name, static_cast<int>(error), ErrorText(error)});
  } else {
    state.removedPrinters.back().deleted = true;
    Report(base::kColorSuccess, kDeletePrinterDone, {name});
  }
  // 8. Its device nodes, whatever the deletion answered.
  for (const std::string* id : {&record.queueDeviceId, &record.deviceInstanceId, &record.grandparentId})
    if (!id->empty()) RemoveDeviceNode(*id);
  // 9. Its port may be unused now; the shell's views learn of the change.
  portsToCheck.push_back(record.portName);
  Current().shell->NotifyPrinterChanged(record.printerName);
}

}  // namespace

void DeletePrinters(OperationState& state, std::vector<std::string>& portsToCheck) {
  for (const std::string& name : state.printersToDelete) DeleteOnePrinter(state, name, portsToCheck);
}

std::vector<std::string> CatalogueModelNames(const OperationState& state) {
  std::vector<std::string> names;
  const catalogue::Catalogue& c = state.catalogue;
  for (catalogue::CatalogueRef ref = c.FirstDriver(catalogue::kAllManufacturers); !ref.Empty();
       ref = c.NextDriver(catalogue::kAllManufacturers, ref))
    names.push_back(catalogue::GetName(ref));
  return names;
}

void DeleteForms(const OperationState& state, platform::PrinterHandle printer) {
  platform::Spooler& spooler = *Current().spooler;
  // 1. This printer's driver, and the local printers.
  platform::PrinterInfo2 self;
  if (!ReadLevel2(printer, self)) return;
  const std::vector<platform::PrinterInfo2> printers = LocalPrinters();
  // 2. Another model of the catalogue in use keeps every form.
  for (const std::string& model : CatalogueModelNames(state)) {
    if (model == self.driverName) continue;
    for (const platform::PrinterInfo2& p : printers)
      if (p.driverName == model) return;
  }
  // 3. The forms, through the printer opened again by its own name.
  std::vector<platform::FormInfo1> forms;
  OpenedPrinter again(self.printerName);
  uint32_t error = again.Opened() ? spooler.EnumForms(again.Handle(), forms) : again.Error();
  if (error != platform::kOk) {
    DebugOutput(text::Format("EnumPapers error = %d, %s", static_cast<int>(error), ErrorText(error)));
    forms.clear();
  }
  // 4. The printer-defined forms named after a catalogue paper.
  for (const std::string& paper : state.catalogue.PaperNames()) {
    for (const platform::FormInfo1& form : forms) {
      if (form.flags != platform::kFormPrinter) continue;
      if (form.name == paper || form.name == paper + "-3" || form.name == paper + "-6")
        spooler.DeleteForm(again.Opened() ? again.Handle() : printer, form.name);
    }
  }
}

PrintQueueDevices FindPrintQueueDevices(const std::string& deviceInstanceId) {
  platform::DeviceSetup& setup = *Current().deviceSetup;
  std::vector<platform::DeviceNode> nodes;
  if (setup.EnumDeviceNodes("SWD", nodes) != platform::kOk) return {};
  for (const platform::DeviceNode& node : nodes) {
    if (!text::EqualsNoCase(node.className, "PrintQueue")) continue;
    platform::DeviceNode parent;
    if (node.parentId.empty() || setup.LocateDeviceNode(node.parentId, parent) != platform::ConfigRet::kSuccess) continue;
    if (!text::EqualsNoCase(parent.className, "Printer") || !text::EqualsNoCase(parent.instanceId, deviceInstanceId))
      continue;
    return {node.instanceId, parent.parentId};
  }
  return {};
}

bool RemoveDeviceNode(const std::string& deviceInstanceId) {
  // No blank before "/r": the arguments follow the tool's quoted path directly.
  const std::string arguments = "/r remove \"@" + deviceInstanceId + "\"";
  int32_t code = RunDevcon(arguments);
  if (code == kDevconSuccess) return true;
  if (code == kDevconRestartNeeded) {
    base::ReportMessage(base::kColorFailure, kRestartToFinish);
    return true;
  }
  code = RunDevcon(arguments);
  return code == kDevconSuccess || code == kDevconRestartNeeded;
}

void CleanUpUsbDevices(OperationState&, std::vector<std::string>& portsToCheck) {
  std::vector<platform::DeviceNode> nodes;
  if (Current().deviceSetup->EnumDeviceNodes("USBPRINT", nodes) != platform::kOk) return;
  for (const platform::DeviceNode& node : nodes) {
    // A device whose parent or id cannot be read ends the walk.
    if (node.parentId.empty() || node.instanceId.empty()) return;
    const size_t amp = node.instanceId.rfind('&');
    const std::string port = amp == std::string::npos ? node.instanceId : node.instanceId.substr(amp + 1);
    // A plugged-in device keeps its port.
    if (node.statusFlags != 0) {
      auto it = std::find_if(portsToCheck.begin(), portsToCheck.end(),
                             [&](const std::string& p) { return text::EqualsNoCase(p, port); });
      if (it != portsToCheck.end()) portsToCheck.erase(it);
      continue;
    }
    // A device a printer still uses stays.
    bool used = false;
    for (const platform::PrinterInfo2& p : LocalPrinters()) {
      OpenedPrinter printer(p.printerName);
      const std::string id = printer.Opened() ? PrinterText(printer.Handle(), "PnPData", "DeviceInstanceId") : "";
      if (text::EqualsNoCase(id, node.instanceId) || p.portName == port) used = true;
      if (used) break;
    }
    if (used) continue;
    RemoveDeviceNode(node.instanceId);
    RemoveDeviceNode(node.parentId);
    portsToCheck.push_back(port);
  }
}

}  // namespace velmora::engine
