// The spooler's state: environments, look-ups, the clean machine's monitors and ports.
#include "platform/sim/spooler/spooler_state.h"

#include "common/text.h"
#include "platform/sim/system/system_state.h"

namespace velmora::sim {

// Builds the table once, on the first call, as a function-local static, so every later call and
// every pointer handed out by FindPrintEnvironment refers to the same entries for the rest of the
// program.
const std::vector<PrintEnvironment>& PrintEnvironments() {
  static const std::vector<PrintEnvironment> kEnvironments = {
      {"Windows 4.0", "WIN40"},     {"Windows ARM64", "ARM64"}, {"Windows IA64", "IA64"},
      {"Windows NT x86", "W32X86"}, {"Windows x64", "x64"},
  };
  return kEnvironments;
}

// Compares only the environment name, ignoring case: "windows x64" finds {"Windows x64", "x64"},
// but the folder name "x64" finds nothing and gives nullptr.
const PrintEnvironment* FindPrintEnvironment(std::string_view name) {
  for (const auto& e : PrintEnvironments())
    if (text::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

// Any machine other than amd64 and arm64, including i386 and unknown values, falls to "Windows NT
// x86"; each result is a name listed in PrintEnvironments.
std::string NativeEnvironment(const OsFacts& os) {
  switch (os.nativeMachine) {
    case platform::kMachineAmd64:
      return "Windows x64";
    case platform::kMachineArm64:
      return "Windows ARM64";
    default:
      return "Windows NT x86";
  }
}

// A 32-bit process on an amd64 system gets "Windows NT x86" here, while NativeEnvironment gives
// "Windows x64"; an unknown process machine defers to the native answer.
std::string ProcessEnvironment(const OsFacts& os) {
  switch (os.processMachine) {
    case platform::kMachineI386: return "Windows NT x86";
    case platform::kMachineAmd64: return "Windows x64";
    case platform::kMachineArm64: return "Windows ARM64";
    default: return NativeEnvironment(os);
  }
}

// Linear search that returns the first case-insensitive match. The pointer aims into the printers
// vector, so adding or erasing printers invalidates it.
SimPrinter* SpoolerState::FindPrinter(std::string_view name) {
  for (auto& p : printers)
    if (text::EqualsNoCase(p.info.printerName, name)) return &p;
  return nullptr;
}

platform::PortInfo2* SpoolerState::FindPort(std::string_view name) {
  for (auto& p : ports)
    if (text::EqualsNoCase(p.portName, name)) return &p;
  return nullptr;
}

// Both the environment and the name must match, so the same model installed for x64 and for x86
// counts as two separate drivers.
SimDriver* SpoolerState::FindDriver(std::string_view environment, std::string_view name) {
  for (auto& d : drivers)
    if (text::EqualsNoCase(d.info.environment, environment) && text::EqualsNoCase(d.info.name, name)) return &d;
  return nullptr;
}

SimForm* SpoolerState::FindForm(std::string_view name) {
  for (auto& f : forms)
    if (text::EqualsNoCase(f.info.name, name)) return &f;
  return nullptr;
}

SimDriverPackage* SpoolerState::FindPackage(std::string_view infPath) {
  for (auto& p : packages)
    if (text::EqualsNoCase(p.infPath, infPath)) return &p;
  return nullptr;
}

// Filters by driver name only, with no environment, so every environment of that driver shares
// these papers. The order follows the papers vector, the result is empty when nothing matches, and
// the pointers last only until papers changes.
std::vector<const SimPaper*> SpoolerState::PapersOf(std::string_view driver) const {
  std::vector<const SimPaper*> out;
  for (const auto& p : papers)
    if (text::EqualsNoCase(p.driver, driver)) out.push_back(&p);
  return out;
}

// For "C:\Windows" and the x64 entry this gives "C:\Windows\system32\spool\DRIVERS\x64" with no
// trailing separator; a trailing backslash on windowsFolder would appear twice.
std::string DriverDirectory(const std::string& windowsFolder, const PrintEnvironment& env) {
  return windowsFolder + "\\system32\\spool\\DRIVERS\\" + env.folder;
}

SimMonitor* SpoolerState::FindMonitor(std::string_view name) {
  for (auto& m : monitors)
    if (text::EqualsNoCase(m.name, name)) return &m;
  return nullptr;
}

// Runs the same search as the non-const overload and hands back its result as a pointer to const.
const SimMonitor* SpoolerState::FindMonitor(std::string_view name) const {
  return const_cast<SpoolerState*>(this)->FindMonitor(name);
}

namespace {

// Lists the local monitor's default ports in this order, all under "Local Port": PORTPROMPT:, nul:
// and FILE: may only be written, while LPT1-3 and COM1-4 may be read and written.
std::vector<platform::PortInfo2> LocalPorts() {
  std::vector<platform::PortInfo2> ports;
  auto add = [&](const char* name, const char* description, uint32_t type) {
    platform::PortInfo2 p;
    p.portName = name;
    p.monitorName = "Local Port";
    p.description = description;
    p.portType = type;
    ports.push_back(p);
  };
  const uint32_t rw = kPortTypeWrite | kPortTypeRead;
  add("PORTPROMPT:", "Local Port", kPortTypeWrite);
  add("nul:", "Local Port", kPortTypeWrite);
  add("LPT1:", "Local Port", rw);
  add("LPT2:", "Local Port", rw);
  add("LPT3:", "Local Port", rw);
  add("COM1:", "Local Port", rw);
  add("COM2:", "Local Port", rw);
  add("COM3:", "Local Port", rw);
  add("COM4:", "Local Port", rw);
  add("FILE:", "Print to File", kPortTypeWrite);
  return ports;
}

// The built-in forms of a clean machine (a part of Windows' list): name, width and
// height in thousandths of a millimetre; the imageable area is the whole form.
struct BuiltinForm {
  const char* name;
  int32_t width;
  int32_t height;
};
// Each pair is width then height: Letter is 215.9 by 279.4 mm, and Ledger is Tabloid turned on its
// side.
constexpr BuiltinForm kBuiltinForms[] = {
    {"Letter", 215900, 279400},        {"Letter Small", 215900, 279400}, {"Tabloid", 279400, 431800},
    {"Ledger", 431800, 279400},        {"Legal", 215900, 355600},        {"Statement", 139700, 215900},
    {"Executive", 184150, 266700},     {"A3", 297000, 420000},           {"A4", 210000, 297000},
    {"A4 Small", 210000, 297000},      {"A5", 148000, 210000},           {"B4 (JIS)", 257000, 364000},
    {"B5 (JIS)", 182000, 257000},      {"Folio", 215900, 330200},        {"Quarto", 215000, 275000},
    {"10x14", 254000, 355600},         {"11x17", 279400, 431800},        {"Note", 215900, 279400},
    {"Envelope #9", 98425, 225425},    {"Envelope #10", 104775, 241300}, {"Envelope DL", 110000, 220000},
    {"Envelope C5", 162000, 229000},   {"Envelope B5", 176000, 250000},  {"Envelope Monarch", 98425, 190500},
    {"A6", 105000, 148000},
};

}  // namespace

// Starts from a default SpoolerState, so drivers, papers, printers, packages and the default
// printer are empty and queueDriverFromCaller is false; only monitors, ports and forms are filled.
SpoolerState SpoolerState::Clean() {
  SpoolerState s;
  s.monitors = {{"Local Port", "localspl.dll"},
                {"Standard TCP/IP Port", "tcpmon.dll"},
                {"USB Monitor", "usbmon.dll"},
                {"WSD Port", "WSDMon.dll"}};
  s.ports = LocalPorts();
  for (const BuiltinForm& f : kBuiltinForms) {
    SimForm form;
    // Every form is flagged as built-in.
    form.info.flags = platform::kFormBuiltin;
    form.info.name = f.name;
    form.info.width = f.width;
    form.info.height = f.height;
    // Right and bottom take the full width and height, so for Letter the imageable area ends at
    // 215900 by 279400.
    form.info.right = f.width;
    form.info.bottom = f.height;
    s.forms.push_back(form);
  }
  return s;
}

}  // namespace velmora::sim
