/*
 * Runs the program's command-line mode. Parse turns the argument list into request fields, and Run
 * then acts on them in a fixed order: help, choosing a manufacturer profile, the two listings,
 * package extraction, one dispatched action, and finally the installer service. Each action
 * reports through resultCode, which the process entry prints with PrintResult and returns as the
 * exit code. The install and remove actions fill the shared application object (selection, setup
 * mode, port kind, delete lists) and then block on the worker operation. ResultText maps a code to
 * its line in the local table.
 */
#include "app/app_command.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/app.h"
#include "base/my_log.h"
#include "base/system_facts.h"
#include "devices/usb_printers.h"
#include "engine/device_installer.h"
#include "engine/extraction.h"
#include "engine/installer_service.h"
#include "engine/output_capture.h"
#include "engine/ports.h"
#include "engine/printers.h"
#include "engine/removal_audit.h"
#include "engine/settings_tool.h"
#include "engine/thread_operation.h"
#include "common/text.h"
#include "platform/platform.h"

namespace velmora::app {
namespace {

// Options of command-line mode (dash form; each has a slash form).
constexpr std::array<std::string_view, 14> kOptions = {
    "install", "auto",   "name",   "model", "port", "net",          "remove",
    "printer", "import", "peruser", "export", "path", "enum-devices", "enum-drivers"};
// Kept apart from kOptions, but IsCommandLineArgument checks both lists, so "-?" or "/help" on its
// own is enough to switch on command-line mode.
constexpr std::array<std::string_view, 2> kHelpOptions = {"?", "help"};

// Whether `arg` is the option (without its dash) in its dash or slash form, ignoring case.
bool Is(std::string_view arg, std::string_view option) {
  // The length test needs exactly one leading character, so "-net" and "/NET" match "net", while
  // "--net" and "-network" do not.
  if (arg.size() != option.size() + 1 || (arg[0] != '-' && arg[0] != '/')) return false;
  return text::EqualsNoCase(arg.substr(1), option);
}

struct ResultEntry {
  int code;
  std::string_view text;
};
// Searched linearly by ResultText. It covers every code from 10011 to 10040, including
// settings-tool exit codes that have no named ResultCode constant.
constexpr ResultEntry kResultTexts[] = {
    {10011, "Execute ZivoVOD failed."},
    {10012, "ZivoVOD internal 1 failed."},
    {10013, "ZivoVOD internal 2 failed."},
    {10014, "OpenPrinter failed."},
    {10015, "GetPrinter failed."},
    {10016, "Parse driver failed."},
    {10017, "Load driver configuration library failed."},
    {10018, "Invalid driver configuration interface"},
    {10019, "OpenPrinter failed 2."},
    {10020, "MapPrinter failed."},
    {10021, "Open configuration file failed."},
    {10022, "There is not enough memory to read the file."},
    {10023, "Unable to parse configuration file."},
    {10024, "SetPrinter failed, Unable to set after reading the configuration file."},
    {10025, "SetPrinterData failed 1"},
    {10026, "SetPrinterData failed 2"},
    {10027, "SetPrinterData failed 3"},
    {10028, "SetPrinterData failed 4"},
    {10029, "SetPrinterData failed 5"},
    {10030, "SetPrinterData failed 6"},
    {10031, "Invalid ManuFacturer."},
    {10032, "No device detected"},
    {10033, "Install driver failed."},
    {10034, "Invalid Parameters: Driver Name is invalid."},
    {10035, "Invalid Parameters: Printer Name is invalid."},
    {10036, "Invalid Parameters: Port Name is invalid."},
    {10037, "Invalid Parameters: This driver does not exist in the current driver package."},
    {10038, "Invalid Parameters: IP Address is invalid."},
    {10039, "Invalid Parameters: No command needs to be executed."},
    {10040, "Extract driver package failed."},
};

}  // namespace

std::string_view ResultText(int code) {
  // Code 0 has no text. Any code missing from the table, such as kResultNotCarriedOut (1), gets
  // "Unknow error.".
  if (code == 0) return "";
  for (const ResultEntry& e : kResultTexts)
    if (e.code == code) return e.text;
  return "Unknow error.";
}

bool CAppCommand::IsCommandLineArgument(std::string_view arg) {
  for (std::string_view o : kOptions)
    if (Is(arg, o)) return true;
  for (std::string_view o : kHelpOptions)
    if (Is(arg, o)) return true;
  return false;
}

std::string CAppCommand::UsageText() {
  return "Velmora - puts thermal label and receipt printers into service.\r\n"
         "\r\n"
         "Usage: velmora [options]   (every option also works with / instead of -)\r\n"
         "  -install -model M -name N -port P   install model M as printer N on port P\r\n"
         "  -install -model M -name N -net IP   install model M as printer N on a network port\r\n"
         "  -install -auto                      install every connected USB printer of the package\r\n"
         "  -remove -printer N                  remove printer N (and its driver when unused)\r\n"
         "  -import -printer N -path F [-peruser]   import printer settings from file F\r\n"
         "  -export -printer N -path F          export printer settings to file F\r\n"
         "  -enum-devices                       list the connected USB printers\r\n"
         "  -enum-drivers                       list the models of the package\r\n"
         "  -debug                              write a daily log beside the program\r\n"
         "  -nopkg                              never install through a driver package\r\n"
         "  -help, -?                           this text\r\n"
         "\r\n"
         "The result code is the exit code: 0 success; 10011-10030 settings tool and printer\r\n"
         "errors; 10031 invalid manufacturer; 10032 no device detected; 10033 install failed;\r\n"
         "10034-10038 invalid driver, printer, port, model or IP address; 10039 no command;\r\n"
         "10040 package extraction failed.\r\n";
}

// Each argument's successor is read as its value without being skipped. For "-name -model X",
// printerName becomes "-model", and "-model" is then still parsed as an option on the next pass. A
// trailing "-name", "-model" or "-port" sets an empty string, but a trailing "-printer" or "-path"
// keeps the earlier value.
void CAppCommand::Parse(const std::vector<std::string>& args) {
  const size_t count = args.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string& arg = args[i];
    const bool hasNext = i + 1 < count;
    const std::string value = hasNext ? args[i + 1] : std::string();
    // Five independent tests.
    if (Is(arg, "install")) install = 1;
    if (Is(arg, "auto")) automatic = 1;
    // Both "-name" and "-printer" write printerName, so whichever comes later on the command line
    // wins.
    if (Is(arg, "name")) printerName = value;
    if (Is(arg, "model")) modelName = value;
    if (Is(arg, "port")) portName = value;
    // Then the first of these that matches.
    if (Is(arg, "net")) {
      network = 1;
      ipAddress = value;
    } else if (Is(arg, "remove")) {
      remove = 1;
    } else if (Is(arg, "printer")) {
      if (hasNext) printerName = value;
    } else if (Is(arg, "import")) {
      importSettings = 1;
    } else if (Is(arg, "peruser")) {
      perUser = 1;
    } else if (Is(arg, "export")) {
      exportSettings = 1;
    } else if (Is(arg, "path")) {
      if (hasNext) path = value;
    } else if (Is(arg, "enum-devices")) {
      listDevices = 1;
    } else if (Is(arg, "enum-drivers")) {
      listDrivers = 1;
    } else if (Is(arg, "?") || Is(arg, "help")) {
      help = 1;
    }
  }
}

void CAppCommand::Run() {
  platform::Console& console = *platform::Current().console;
  // Help is handled before any profile is loaded, so it works even when no manufacturer can be
  // found.
  if (help) {
    console.Write(UsageText());
    resultCode = kResultSuccess;
    return;
  }
  CApp& app = TheApp();
  // 1. The manufacturer.
  if (app.profile.Name.empty()) {
    for (const pugi::xml_node& m : app.profileDocument.Profiles()) {
      catalogue::ManufacturerProfile candidate = catalogue::LoadProfile(m);
      if (candidate.Name != catalogue::kNativeSection) {
        app.profile = candidate;
        app.currentManufacturerElement = m;
        app.PublishState();
        break;
      }
    }
  }
  // The name is still empty here when the document has no profiles or only the native one.
  if (app.profile.Name.empty()) {
    resultCode = kResultInvalidManufacturer;
    return;
  }
  // 2. The device listing.
  if (listDevices) {
    ListDevices();
    return;
  }
  // 3. The model listing.
  if (listDrivers) {
    ListModels();
    return;
  }
  // 4. The tools and the manufacturer's driver set into the working folder (the
  // installer service is removed first; step 6 puts it back where it is needed).
  if (!engine::ExtractPackage(app.profile.Name)) {
    resultCode = kResultExtractFailed;
    return;
  }
  // 5. Dispatch, first match wins.
  if (install && automatic) {
    InstallAutomatic();
  } else if (install) {
    if (network)
      InstallNetwork();
    else
      InstallLocal();
  } else if (remove) {
    Remove();
  } else if (importSettings) {
    RunSettingsTool(engine::SettingsToolImportCommand(printerName, path, perUser != 0), "Execute %s failed, err=%d");
  } else if (exportSettings) {
    RunSettingsTool(engine::SettingsToolExportCommand(printerName, path), "Excute %s failed, err=%d");
  } else {
    // Having nothing to do still reaches step 6, just like every branch above. The helpers report
    // failure through resultCode and return to this point.
    resultCode = kResultNothingToDo;
  }
  // 6. The installer service, where a printer needs it.
  if (engine::NeedsInstallerService(app)) engine::InstallInstallerService();
}

// Writes the text with no trailing newline. PrintResult later repeats the same text after the
// code.
void CAppCommand::Fail(int code) {
  platform::Current().console->Write(std::string(ResultText(code)));
  resultCode = code;
}

// Makes the record the application's selection in install mode with the given port kind, then
// blocks until the worker operation finishes.
bool CAppCommand::RunOperation(const catalogue::DriverModelRecord& record, int32_t portKind) {
  CApp& app = TheApp();
  app.selection = record;
  app.SetupMode = engine::kSetupInstall;
  app.SetupPortType = portKind;
  return engine::CThreadOperation::RunAndWait(app);
}

void CAppCommand::Remove() {
  CApp& app = TheApp();
  platform::Platform& ports = platform::Current();
  // An empty printer name is reported with the driver-name code, 10034.
  if (printerName.empty()) {
    resultCode = kResultInvalidDriverName;
    return;
  }
  std::string driverName;
  {
    // The block ends the OpenedPrinter's lifetime before the delete operation runs on the same
    // printer.
    engine::OpenedPrinter printer(printerName);
    if (!printer.Opened()) {
      ports.console->Write(ports.system->ErrorText(printer.Error()));
      resultCode = kResultOpenPrinterFailed;
      return;
    }
    platform::PrinterInfo info;
    if (ports.spooler->GetPrinter(printer.Handle(), 2, info) != platform::kOk) {
      resultCode = kResultGetPrinterFailed;
      return;
    }
    driverName = std::get<platform::PrinterInfo2>(info).driverName;
  }
  app.printersToDelete = {printerName};
  app.driversToDelete.clear();
  // The driver goes too when no other printer uses it.
  std::vector<platform::PrinterInfo2> printers;
  ports.spooler->EnumLocalPrinters(printers);
  // Another printer, with a different name ignoring case, uses the same driver. For example, when
  // queues A and B both use driver D, removing A leaves D installed.
  const bool shared = std::any_of(printers.begin(), printers.end(), [&](const platform::PrinterInfo2& p) {
    return !text::EqualsNoCase(p.printerName, printerName) && text::EqualsNoCase(p.driverName, driverName);
  });
  // An empty driver name is never queued for deletion.
  if (!shared && !driverName.empty()) app.driversToDelete.push_back(driverName);
  app.SetupMode = engine::kSetupDelete;
  // The operation's own failures do not change the result; what it left behind goes to
  // standard error, one line each.
  engine::CThreadOperation::RunAndWait(app);
  for (const std::string& line : engine::AuditRemoval(app)) ports.console->WriteError(line + "\n");
}

void CAppCommand::InstallLocal() {
  CApp& app = TheApp();
  catalogue::DriverModelRecord record;
  record.modelName = modelName;
  record.printerName = printerName;
  record.portName = portName;
  record.ref = app.catalogue.FindDriver(app.profile.Name, modelName);
  // Checks run in the order model, printer, port, then package lookup, and only the first failure
  // is printed and kept.
  if (modelName.empty()) return Fail(kResultInvalidDriverName);
  if (printerName.empty()) return Fail(kResultInvalidPrinterName);
  if (portName.empty()) return Fail(kResultInvalidPortName);
  if (record.ref.Empty()) return Fail(kResultDriverNotInPackage);
  if (!RunOperation(record, base::kPortCustom)) resultCode = kResultInstallFailed;
}

void CAppCommand::InstallNetwork() {
  CApp& app = TheApp();
  catalogue::DriverModelRecord record;
  record.modelName = modelName;
  record.printerName = printerName;
  record.ipAddress = ipAddress;
  record.ref = app.catalogue.FindDriver(app.profile.Name, modelName);
  // Only this one profile honours an explicit -port. Every other profile gets a name built as
  // "<model>_<ip>" and passed through MakeUniquePortName.
  if (app.profile.Name == engine::kPlimsyProfile && !portName.empty())
    record.portName = portName;
  else
    record.portName = base::MakeUniquePortName(text::Format("%s_%s", modelName, ipAddress));
  // A missing IP address is reported before a missing driver.
  if (ipAddress.empty()) return Fail(kResultInvalidIpAddress);
  if (record.ref.Empty()) return Fail(kResultDriverNotInPackage);
  if (!RunOperation(record, base::kPortNetLan)) resultCode = kResultInstallFailed;
}

void CAppCommand::InstallAutomatic() {
  CApp& app = TheApp();
  devices::CPrinterDevices& devices = app.printerDevices;
  // The first scan uses the port kind of the settings; the later ones USB.
  devices::EnumUsbPrinters(devices, {&app.catalogue, app.profile.Name, app.SetupPortType});
  if (devices.list.empty()) {
    resultCode = kResultNoDevice;
    return;
  }
  // The devices this run installed: one whose queue still does not count as serving
  // it after a successful install (a driver that makes its queue elsewhere) is not
  // installed again, so the loop ends.
  std::vector<catalogue::DriverModelRecord> done;
  auto installedBefore = [&done](const catalogue::DriverModelRecord& r) {
    return std::any_of(done.begin(), done.end(), [&r](const catalogue::DriverModelRecord& d) {
      // A device counts as the same when both its child device instance id and its model name
      // match.
      return d.childDeviceInstanceId == r.childDeviceInstanceId && d.modelName == r.modelName;
    });
  };
  for (;;) {
    catalogue::DriverModelRecord* next = nullptr;
    for (catalogue::DriverModelRecord& r : devices.list) {
      if (r.installed != 0) continue;
      if (installedBefore(r)) {
        base::CMyLog::Instance().WriteFormat("AutoInstall: %s on %s still has no queue after its install; skipped",
                                             r.modelName, r.portName);
        continue;
      }
      next = &r;
      break;
    }
    if (next == nullptr) return;
    // The unique printer name is written into the list entry and then carried by the copy, which
    // goes to the operation and into done.
    next->printerName = base::MakeUniquePrinterName(next->modelName);
    catalogue::DriverModelRecord record = *next;
    if (!RunOperation(record, base::kPortUsb)) {
      resultCode = kResultInstallFailed;
      return;
    }
    done.push_back(record);
    // The device rescan lets the new queue appear in the next enumeration, so the installed device
    // is marked and the loop moves on.
    engine::RunDevcon(" rescan");
    devices::EnumUsbPrinters(devices, {&app.catalogue, app.profile.Name, base::kPortUsb});
  }
}

void CAppCommand::ListDevices() {
  bool opened = false;
  std::vector<catalogue::DriverModelRecord> records = devices::EnumUsbPrinterInterfaces(&opened);
  // When the interfaces cannot be opened, nothing is printed and the result stays 0.
  if (!opened) return;
  if (records.empty()) {
    resultCode = kResultNoDevice;
    return;
  }
  std::string out;
  for (const catalogue::DriverModelRecord& r : records)
    out += "HardWareID:" + r.hardwareId + ",PortName:" + r.portName + ",vid:" + r.vid + ",pid:" + r.pid + ";\r\n";
  platform::Current().console->Write(out);
}

void CAppCommand::RunSettingsTool(const std::string& commandLine, const char* failedFormat) {
  engine::RunResult run = engine::RunProcessAndWait(commandLine);
  // The tool's exit code becomes the result code unchanged, so a tool exiting with 10024 prints
  // that code's table text.
  if (run.ran) {
    resultCode = static_cast<int>(run.exitCode);
    return;
  }
  // The format receives the command line and the start error.
  platform::Current().console->Write(text::Format(failedFormat, commandLine, static_cast<int>(run.error)));
  resultCode = kResultExecuteSettingsToolFailed;
}

void CAppCommand::ListModels() {
  CApp& app = TheApp();
  const std::string& mode = app.profile.Name;
  std::vector<std::pair<std::string, std::string>> models;
  for (catalogue::CatalogueRef ref = app.catalogue.FirstDriver(mode); !ref.Empty();
       ref = app.catalogue.NextDriver(mode, ref)) {
    models.emplace_back(catalogue::GetName(ref), catalogue::GetUsbName(ref));
  }
  // The stable sort keeps catalogue order for names that are equal ignoring case.
  std::stable_sort(models.begin(), models.end(),
                   [](const auto& a, const auto& b) { return text::CompareNoCase(a.first, b.first) < 0; });
  std::string out;
  for (const auto& [name, usbName] : models) {
    out += "driver:" + name;
    // Pads names for alignment by UTF-16 length. "T8" gets ",\t\t" and a ten-character name gets
    // ",\t".
    out += text::Utf16Length(name) < 8 ? ",\t\t" : ",\t";
    out += "pnp:" + usbName + ";\r\n";
  }
  // Nothing is written when the catalogue lists no drivers for the profile, and the result stays
  // 0.
  if (!out.empty()) platform::Current().console->Write(out);
}

void CAppCommand::PrintResult() {
  // The text follows "Return Code: N\n" with no newline of its own.
  if (resultCode == 0) return;
  platform::Current().console->Write(text::Format("Return Code: %d\n", resultCode) + std::string(ResultText(resultCode)));
}

}  // namespace velmora::app
