// MachineState: the clean machine's defaults and the helpers of the state records.
#include "platform/sim/machine_state.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "platform/errors.h"

namespace velmora::sim {

using platform::RegValue;

int CompareNamesUpper(std::string_view a, std::string_view b) {
  std::u16string wa = text::Utf8ToUtf16(a);
  std::u16string wb = text::Utf8ToUtf16(b);
  size_t n = std::min(wa.size(), wb.size());
  for (size_t i = 0; i < n; ++i) {
    char32_t ca = text::FoldUpper(wa[i]);
    char32_t cb = text::FoldUpper(wb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (wa.size() == wb.size()) return 0;
  return wa.size() < wb.size() ? -1 : 1;
}

// ---- registry keys ------------------------------------------------------------------

RegistryKey* RegistryKey::FindSubkey(std::string_view subName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subName,
                             [](const RegistryKey& k, std::string_view n) { return CompareNamesUpper(k.name, n) < 0; });
  if (it != subkeys.end() && CompareNamesUpper(it->name, subName) == 0) return &*it;
  return nullptr;
}

const RegistryKey* RegistryKey::FindSubkey(std::string_view subName) const {
  return const_cast<RegistryKey*>(this)->FindSubkey(subName);
}

RegistryKey& RegistryKey::AddSubkey(std::string_view subName) {
  auto it = std::lower_bound(subkeys.begin(), subkeys.end(), subName,
                             [](const RegistryKey& k, std::string_view n) { return CompareNamesUpper(k.name, n) < 0; });
  if (it != subkeys.end() && CompareNamesUpper(it->name, subName) == 0) return *it;
  RegistryKey key;
  key.name = std::string(subName);
  return *subkeys.insert(it, std::move(key));
}

bool RegistryKey::RemoveSubkey(std::string_view subName) {
  for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
    if (CompareNamesUpper(it->name, subName) == 0) {
      subkeys.erase(it);
      return true;
    }
  }
  return false;
}

RegistryValueEntry* RegistryKey::FindValue(std::string_view valueName) {
  for (auto& v : values)
    if (text::EqualsNoCase(v.name, valueName)) return &v;
  return nullptr;
}

const RegistryValueEntry* RegistryKey::FindValue(std::string_view valueName) const {
  return const_cast<RegistryKey*>(this)->FindValue(valueName);
}

void RegistryKey::SetValue(std::string_view valueName, const RegValue& value) {
  if (RegistryValueEntry* v = FindValue(valueName)) {
    v->value = value;  // the name keeps the case it was created with
    return;
  }
  values.push_back({std::string(valueName), value});
}

bool RegistryKey::RemoveValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (text::EqualsNoCase(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// ---- system facts ---------------------------------------------------------------------

bool RunsUnderWow64(const OsFacts& os) {
  if (os.processMachine == platform::kMachineUnknown || os.processMachine == os.nativeMachine) return false;
  if (os.nativeMachine == platform::kMachineArm64 && os.processMachine == platform::kMachineAmd64) return false;
  return true;
}

std::string DefaultProgramFiles(const OsFacts& os) {
  return RunsUnderWow64(os) ? "C:\\Program Files (x86)" : "C:\\Program Files";
}

std::string MachineState::ProgramFilesFolder() const {
  return program.programFiles.empty() ? DefaultProgramFiles(os) : program.programFiles;
}

std::string MachineState::ModulePath() const {
  if (!program.modulePath.empty()) return program.modulePath;
  return ProgramFilesFolder() + "\\Velmora\\velmora.exe";
}

namespace {

constexpr std::array<const char*, 36> kPrivilegeNames = {
    "SeCreateTokenPrivilege",
    "SeAssignPrimaryTokenPrivilege",
    "SeLockMemoryPrivilege",
    "SeIncreaseQuotaPrivilege",
    "SeMachineAccountPrivilege",
    "SeTcbPrivilege",
    "SeSecurityPrivilege",
    "SeTakeOwnershipPrivilege",
    "SeLoadDriverPrivilege",
    "SeSystemProfilePrivilege",
    "SeSystemtimePrivilege",
    "SeProfileSingleProcessPrivilege",
    "SeIncreaseBasePriorityPrivilege",
    "SeCreatePagefilePrivilege",
    "SeCreatePermanentPrivilege",
    "SeBackupPrivilege",
    "SeRestorePrivilege",
    "SeShutdownPrivilege",
    "SeDebugPrivilege",
    "SeAuditPrivilege",
    "SeSystemEnvironmentPrivilege",
    "SeChangeNotifyPrivilege",
    "SeRemoteShutdownPrivilege",
    "SeUndockPrivilege",
    "SeSyncAgentPrivilege",
    "SeEnableDelegationPrivilege",
    "SeManageVolumePrivilege",
    "SeImpersonatePrivilege",
    "SeCreateGlobalPrivilege",
    "SeTrustedCredManAccessPrivilege",
    "SeRelabelPrivilege",
    "SeIncreaseWorkingSetPrivilege",
    "SeTimeZonePrivilege",
    "SeCreateSymbolicLinkPrivilege",
    "SeDelegateSessionUserImpersonatePrivilege",
    "SeUnsolicitedInputPrivilege",
};

}  // namespace

bool IsKnownPrivilege(std::string_view name) {
  for (const char* p : kPrivilegeNames)
    if (text::EqualsNoCase(p, name)) return true;
  return false;
}

std::vector<std::string> AdministratorPrivileges() {
  return {"SeIncreaseQuotaPrivilege",
          "SeSecurityPrivilege",
          "SeTakeOwnershipPrivilege",
          "SeLoadDriverPrivilege",
          "SeSystemProfilePrivilege",
          "SeSystemtimePrivilege",
          "SeProfileSingleProcessPrivilege",
          "SeIncreaseBasePriorityPrivilege",
          "SeCreatePagefilePrivilege",
          "SeBackupPrivilege",
          "SeRestorePrivilege",
          "SeShutdownPrivilege",
          "SeDebugPrivilege",
          "SeSystemEnvironmentPrivilege",
          "SeChangeNotifyPrivilege",
          "SeRemoteShutdownPrivilege",
          "SeUndockPrivilege",
          "SeManageVolumePrivilege",
          "SeImpersonatePrivilege",
          "SeCreateGlobalPrivilege",
          "SeIncreaseWorkingSetPrivilege",
          "SeTimeZonePrivilege",
          "SeCreateSymbolicLinkPrivilege",
          "SeDelegateSessionUserImpersonatePrivilege"};
}

// ---- spooler -------------------------------------------------------------------------

const std::vector<PrintEnvironment>& PrintEnvironments() {
  static const std::vector<PrintEnvironment> kEnvironments = {
      {"Windows 4.0", "WIN40"},     {"Windows ARM64", "ARM64"}, {"Windows IA64", "IA64"},
      {"Windows NT x86", "W32X86"}, {"Windows x64", "x64"},
  };
  return kEnvironments;
}

const PrintEnvironment* FindPrintEnvironment(std::string_view name) {
  for (const auto& e : PrintEnvironments())
    if (text::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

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

std::string ProcessEnvironment(const OsFacts& os) {
  switch (os.processMachine) {
    case platform::kMachineI386: return "Windows NT x86";
    case platform::kMachineAmd64: return "Windows x64";
    case platform::kMachineArm64: return "Windows ARM64";
    default: return NativeEnvironment(os);
  }
}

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

SimDriver* SpoolerState::FindDriver(std::string_view environment, std::string_view name) {
  for (auto& d : drivers)
    if (text::EqualsNoCase(d.environment, environment) && text::EqualsNoCase(d.name, name)) return &d;
  return nullptr;
}

SimMonitor* SpoolerState::FindMonitor(std::string_view name) {
  for (auto& m : monitors)
    if (text::EqualsNoCase(m.name, name)) return &m;
  return nullptr;
}

// ---- the machine ------------------------------------------------------------------------

RegistryKey& MachineState::Root(platform::RegRoot root) {
  return root == platform::RegRoot::LocalMachine ? localMachine : currentUser;
}

SimService* MachineState::FindService(std::string_view name) {
  for (auto& s : services)
    if (text::EqualsNoCase(s.name, name)) return &s;
  return nullptr;
}

bool MachineState::SpoolerRunning() const {
  for (const auto& s : services)
    if (text::EqualsNoCase(s.name, "Spooler")) return s.state == kServiceRunning;
  return false;
}

MachineState MachineState::Empty() {
  MachineState s;
  s.currentUser.name = "HKEY_CURRENT_USER";
  s.localMachine.name = "HKEY_LOCAL_MACHINE";
  return s;
}

namespace {

void AddDefaultRegistry(MachineState& s) {
  s.currentUser.AddSubkey("Software");
  s.currentUser.AddSubkey("Control Panel");
  s.currentUser.AddSubkey("Printers");
  s.localMachine.AddSubkey("SOFTWARE");
  s.localMachine.AddSubkey("HARDWARE");
  RegistryKey& monitors = s.localMachine.AddSubkey("SYSTEM")
                              .AddSubkey("ControlSet001")
                              .AddSubkey("Control")
                              .AddSubkey("Print")
                              .AddSubkey("Monitors");
  struct M {
    const char* name;
    const char* driver;
  };
  for (const M& m : {M{"Local Port", "localspl.dll"}, M{"Standard TCP/IP Port", "tcpmon.dll"},
                     M{"USB Monitor", "usbmon.dll"}, M{"WSD Port", "WSDMon.dll"}}) {
    RegistryKey& k = monitors.AddSubkey(m.name);
    k.SetValue("Driver", RegValue::String(m.driver));
  }
  monitors.AddSubkey("Standard TCP/IP Port").AddSubkey("Ports");
  monitors.AddSubkey("USB Monitor").AddSubkey("Ports");
}

std::vector<SimModule> DefaultModules() {
  return {
      {"WinSpool.drv",
       {"AddFormW",
        "AddPortW",
        "AddPrinterDriverExW",
        "AddPrinterW",
        "ClosePrinter",
        "ConfigurePortW",
        "DeleteFormW",
        "DeletePortW",
        "DeletePrinter",
        "DeletePrinterDataExW",
        "DeletePrinterDriverExW",
        "DeletePrinterDriverPackageW",
        "DeletePrinterKeyW",
        "DeviceCapabilitiesW",
        "DocumentPropertiesW",
        "EnumFormsW",
        "EnumMonitorsW",
        "EnumPortsW",
        "EnumPrinterDriversW",
        "EnumPrintersW",
        "GetCorePrinterDriversW",
        "GetDefaultPrinterW",
        "GetPrinterDataExW",
        "GetPrinterDriverDirectoryW",
        "GetPrinterDriverPackagePathW",
        "GetPrinterDriverW",
        "GetPrinterW",
        "InstallPrinterDriverFromPackageW",
        "OpenPrinterW",
        "SetDefaultPrinterW",
        "SetPrinterDataExW",
        "SetPrinterW",
        "UploadPrinterDriverPackageW",
        "XcvDataW"}},
      {"SetupAPI.dll",
       {"SetupCloseInfFile",
        "SetupDiBuildDriverInfoList",
        "SetupDiCallClassInstaller",
        "SetupDiClassGuidsFromNameW",
        "SetupDiDestroyDeviceInfoList",
        "SetupDiEnumDeviceInfo",
        "SetupDiEnumDeviceInterfaces",
        "SetupDiEnumDriverInfoW",
        "SetupDiGetClassDevsW",
        "SetupDiGetDeviceInstanceIdW",
        "SetupDiGetDeviceInterfaceDetailW",
        "SetupDiGetDevicePropertyW",
        "SetupDiGetDeviceRegistryPropertyW",
        "SetupDiGetINFClassW",
        "SetupDiOpenDevRegKey",
        "SetupDiRemoveDevice",
        "SetupFindFirstLineW",
        "SetupFindNextLine",
        "SetupGetStringFieldW",
        "SetupOpenInfFileW",
        "SetupUninstallOEMInfW"}},
      {"Cfgmgr32.dll",
       {"CM_Get_Child", "CM_Get_DevNode_PropertyW", "CM_Get_DevNode_Registry_PropertyW", "CM_Get_DevNode_Status",
        "CM_Get_Device_IDW", "CM_Get_Device_ID_ListW", "CM_Get_Device_ID_List_SizeW", "CM_Get_Device_Interface_ListW",
        "CM_Get_Device_Interface_List_SizeW", "CM_Get_Parent", "CM_Get_Sibling", "CM_Locate_DevNodeW",
        "CM_Query_And_Remove_SubTreeW", "CM_Reenumerate_DevNode", "CM_Uninstall_DevNode"}},
      {"bthprops.cpl",
       {"BluetoothAuthenticateDevice", "BluetoothAuthenticateDeviceEx", "BluetoothEnumerateInstalledServices",
        "BluetoothFindDeviceClose", "BluetoothFindFirstDevice", "BluetoothFindFirstRadio", "BluetoothFindNextDevice",
        "BluetoothFindNextRadio", "BluetoothFindRadioClose", "BluetoothGetDeviceInfo", "BluetoothGetRadioInfo",
        "BluetoothRegisterForAuthentication", "BluetoothRegisterForAuthenticationEx", "BluetoothRemoveDevice",
        "BluetoothSendAuthenticationResponse", "BluetoothSendAuthenticationResponseEx", "BluetoothSetServiceState",
        "BluetoothUnregisterAuthentication"}},
      {"wlanapi.dll",
       {"WlanCloseHandle", "WlanConnect", "WlanEnumInterfaces", "WlanFreeMemory", "WlanGetAvailableNetworkList",
        "WlanOpenHandle", "WlanQueryInterface", "WlanScan"}},
  };
}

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

}  // namespace

MachineState MachineState::Clean() {
  MachineState s = Empty();
  s.user.privileges = AdministratorPrivileges();
  s.modules = DefaultModules();
  s.services.push_back(
      {"Spooler", "Print Spooler", "C:\\Windows\\System32\\spoolsv.exe", 0x110, kStartAuto, kServiceRunning});
  s.spooler.monitors = {{"Local Port", "localspl.dll"},
                        {"Standard TCP/IP Port", "tcpmon.dll"},
                        {"USB Monitor", "usbmon.dll"},
                        {"WSD Port", "WSDMon.dll"}};
  s.spooler.ports = LocalPorts();
  AddDefaultRegistry(s);
  return s;
}

}  // namespace velmora::sim
