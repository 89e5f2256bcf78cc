/*
 * Creates and finishes print queues and runs the finish page's actions. Both install routes
 * prepare a port, install the driver, then call CreatePrinter. CreatePrinter adds the queue under
 * the selection's printer name and retries AddPrinter once, after installing the driver for this
 * process's environment, when the spooler reports the driver unknown. On success it copies the
 * printer name into the model name, which FinishPrinter and the Bluetooth printer data then use to
 * open the queue. The Bluetooth steps sit in a process-wide atomic pointer set by
 * SetBluetoothSteps; without them the Bluetooth route does nothing.
 */
#include "engine/printers.h"

#include <atomic>

#include "base/process_state.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "common/cmdline.h"
#include "common/text.h"
#include "engine/driver_install.h"
#include "engine/engine_report.h"
#include "engine/ports.h"
#include "engine/thread_command.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

// Messages given to Report with the printer name, and for a failure also with the code and its
// text.
constexpr const char* kPrinterAdded = "添加打印机成功: %s. ";
constexpr const char* kAddPrinterFailed = "添加打印机: %s. 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kPairingDone = "蓝牙配对成功.";
constexpr const char* kBluetoothPortMissing = "未找到蓝牙设备端口.";
constexpr const char* kDefaultSet = "已设置为默认打印机.";
constexpr const char* kDefaultFailed = "设置默认打印机失败.";

// Device-mode flags of the preferences dialog: DM_IN_BUFFER | DM_IN_PROMPT |
// DM_OUT_BUFFER with the bits 0x40 and 30, passed to the driver unchanged.
constexpr uint32_t kPreferencesMode = 1073741902u;

// Read and written through atomic loads and stores, so any thread may set or read it; nothing here
// deletes the object.
std::atomic<BluetoothSteps*> g_bluetooth{nullptr};

// Level 2 is asked for, so after a successful call the variant holds PrinterInfo2; std::get would
// throw on any other alternative.
bool ReadLevel2(platform::PrinterHandle printer, platform::PrinterInfo2& out) {
  platform::PrinterInfo info;
  if (Current().spooler->GetPrinter(printer, 2, info) != platform::kOk) return false;
  out = std::get<platform::PrinterInfo2>(info);
  return true;
}

void SetPrinterData(platform::PrinterHandle printer, const std::string& name, const std::string& value) {
  // REG_SZ with the text's characters and no terminating zero.
  platform::RegValue data = platform::RegValue::String(value);
  // A value of fewer than two bytes is written unchanged.
  if (data.data.size() >= 2) data.data.resize(data.data.size() - 2);
  Current().spooler->SetPrinterDataEx(printer, "PrinterDriverData", name, data);
}

}  // namespace

OpenedPrinter::OpenedPrinter(const std::string& name) {
  platform::Spooler& spooler = *Current().spooler;
  // Use access is tried only when all access is refused, and the second call's error replaces the
  // first.
  error_ = spooler.OpenPrinter(name, platform::kPrinterAllAccess, 0, handle_);
  if (error_ != platform::kOk) error_ = spooler.OpenPrinter(name, platform::kPrinterAccessUse, 0, handle_);
  if (error_ != platform::kOk) {
    // Handle 0 marks the failed open for Opened and the destructor.
    handle_ = 0;
    DebugOutput(text::Format("OpenPrinter(%s) error = %d, %s", name, static_cast<int>(error_), ErrorText(error_)));
  }
}

OpenedPrinter::~OpenedPrinter() {
  if (handle_) Current().spooler->ClosePrinter(handle_);
}

void SetBluetoothSteps(BluetoothSteps* steps) { g_bluetooth = steps; }

BluetoothSteps* GetBluetoothSteps() { return g_bluetooth.load(); }

bool CreatePrinter(OperationState& state) {
  catalogue::DriverModelRecord& selection = state.selection;
  platform::PrinterInfo2 info;
  info.printerName = selection.printerName;
  info.portName = selection.portName;
  info.driverName = selection.modelName;
  info.comment = catalogue::GetComment(selection.ref);
  info.printProcessor = "WinPrint";
  info.datatype = "RAW";
  info.attributes = platform::kPrinterAttributeLocal;
  platform::PrinterHandle printer = 0;
  uint32_t rc = Current().spooler->AddPrinter(info, printer);
  // Only an unknown-driver error leads to the driver install and the single retry; any other error
  // goes straight to the report.
  if (rc == platform::kErrorUnknownPrinterDriver &&
      InstallDriverForProcessEnvironment(state, info.driverName, catalogue::GetManufacturerMode(selection.ref))) {
    rc = Current().spooler->AddPrinter(info, printer);
    // A spooler that still refuses the queue keeps no driver of ours for this program's
    // environment.
    if (rc != platform::kOk)
      Current().spooler->DeletePrinterDriverEx(base::GetProcessPrintEnvironment(), info.driverName, 0, 0);
  }
  if (rc != platform::kOk) {
    Report(base::kColorFailure, kAddPrinterFailed, {selection.printerName, static_cast<int>(rc), ErrorText(rc)});
    return false;
  }
  // The handle AddPrinter returns is closed at once; later steps open the queue again by name.
  Current().spooler->ClosePrinter(printer);
  // The queue was added under printerName, so from here on modelName names the queue, and
  // FinishPrinter and the Bluetooth route open it by modelName.
  selection.modelName = selection.printerName;
  Report(base::kColorSuccess, kPrinterAdded, {selection.printerName});
  return true;
}

void InstallNetworkPrinter(OperationState& state) {
  // When no port can be made, the route ends before any driver is installed.
  if (!AddTcpIpPort(state)) return;
  const std::string mode = catalogue::GetManufacturerMode(state.selection.ref);
  // A failed driver install deletes the port of that name, including a port that already existed,
  // since AddTcpIpPort keeps existing ports.
  if (!InstallPrinterDriver(state, state.selection.modelName, mode)) {
    DeleteTcpIpPort(state, state.selection.portName);
    return;
  }
  // Success is flagged only once the queue exists.
  if (CreatePrinter(state)) base::TheSwitches().operationSuccess = 1;
}

void InstallBluetoothPrinter(OperationState& state) {
  catalogue::DriverModelRecord& selection = state.selection;
  BluetoothSteps* bluetooth = g_bluetooth.load();
  // Without installed steps the route stops silently; the pairing step reports its own failures.
  if (!bluetooth || !bluetooth->PairPrinter(selection)) return;
  Report(base::kColorSuccess, kPairingDone);
  if (!bluetooth->EnableSerialService(selection)) return;
  // An empty port name counts as not found even when the step answers true.
  if (!bluetooth->FindBluetoothPort(selection) || selection.portName.empty()) {
    Report(base::kColorFailure, kBluetoothPortMissing);
    return;
  }
  // The colon gives the spooler's form of the port name, for example COM5 becomes COM5:.
  selection.portName += ":";
  if (!InstallPrinterDriver(state, selection.modelName, catalogue::GetManufacturerMode(selection.ref))) return;
  if (!CreatePrinter(state)) return;
  // The operation counts as successful once the queue exists; a failure to open the queue or write
  // the Bluetooth data below does not change that.
  base::TheSwitches().operationSuccess = 1;
  OpenedPrinter printer(selection.modelName);
  if (!printer.Opened()) return;
  // Both values go under PrinterDriverData on the new queue.
  SetPrinterData(printer.Handle(), "DeviceType", "Bluetooth");
  SetPrinterData(printer.Handle(), "BluetoothAddress", selection.bluetoothAddress);
}

void FinishPrinter(OperationState& state) {
  const catalogue::DriverModelRecord& selection = state.selection;
  {
    OpenedPrinter printer(selection.modelName);
    if (!printer.Opened()) return;
    if (selection.modelName != selection.printerName) RenamePrinter(printer.Handle(), selection.printerName);
  }
  if (!state.setAsDefault) return;
  if (Current().spooler->SetDefaultPrinter(selection.printerName) == platform::kOk)
    Report(base::kColorSuccess, kDefaultSet);
  else
    Report(base::kColorFailure, kDefaultFailed);
}

// The full level-2 description is read and written back with only the name changed, so its other
// settings stay.
bool RenamePrinter(platform::PrinterHandle printer, const std::string& newName) {
  platform::PrinterInfo2 info;
  if (!ReadLevel2(printer, info)) return false;
  info.printerName = newName;
  return Current().spooler->SetPrinter(printer, info) == platform::kOk;
}

void PrintTestPage(const std::string& printerName) {
  OpenedPrinter printer(printerName);
  // Nothing is started for a printer that cannot be opened.
  if (!printer.Opened()) return;
  // The name is quoted by the Windows argument rules: a quote in it cannot end the
  // argument and add arguments of its own.
  CThreadCommand::Start("rundll32 printui.dll,PrintUIEntry /k /q /n " + cmdline::QuoteAlways(printerName));
}

void EditPrinterPreferences(const std::string& printerName) {
  platform::Spooler& spooler = *Current().spooler;
  OpenedPrinter printer(printerName);
  if (!printer.Opened()) return;
  platform::PrinterInfo2 info;
  if (!ReadLevel2(printer.Handle(), info)) return;
  uint32_t size = 0;
  int32_t answer = 0;
  platform::DevMode mode;
  // The size call runs first; only if it succeeds is the current device mode read into mode with
  // the out-buffer flag.
  uint32_t rc = spooler.DocumentPropertiesSize(printer.Handle(), printerName, size);
  if (rc == platform::kOk)
    rc = spooler.DocumentProperties(0, printer.Handle(), printerName, nullptr, &mode, platform::kDmOutBuffer, answer);
  if (rc != platform::kOk) {
    DebugOutput(text::Format("DocumentPropertiesGet error = %d, %s", static_cast<int>(rc), ErrorText(rc)));
    return;
  }
  // The dialog starts from a copy of the current mode, writes the user's changes into edited and
  // has the main window as owner.
  platform::DevMode edited = mode;
  rc = spooler.DocumentProperties(base::TheProcessState().mainWindow, printer.Handle(), printerName, &mode, &edited,
                                  kPreferencesMode, answer);
  // A failed call or any answer other than OK, such as a cancelled dialog, leaves the printer
  // unchanged.
  if (rc != platform::kOk || answer != platform::kIdOk) return;
  info.devMode = edited;
  // The edited mode is stored as the printer's device mode through the level-2 description.
  rc = spooler.SetPrinter(printer.Handle(), info);
  if (rc != platform::kOk)
    DebugOutput(text::Format("SetPrinter level = %d, error = %d, %s", 2, static_cast<int>(rc), ErrorText(rc)));
  // The level-7 update request is sent even when the level-2 write failed, and its result is not
  // checked.
  platform::PrinterInfo7 publish;
  publish.action = platform::kDsPrintUpdate;
  spooler.SetPrinter(printer.Handle(), publish);
}

void ShowPrinterProperties(const std::string& printerName) {
  OpenedPrinter printer(printerName);
  if (!printer.Opened()) return;
  // The command gets the full name, for example computer PC1 and printer Label give \\PC1\Label.
  std::string name = text::Format("\\\\%s\\%s", Current().system->ComputerName(), printerName);
  Current().shell->InvokePrinterCommand(base::TheProcessState().mainWindow, platform::kPrintActionProperties, name, "",
                                        false);
}

}  // namespace velmora::engine
