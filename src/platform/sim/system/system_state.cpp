// The system's state: the clean machine's facts, privileges and modules.
#include "platform/sim/system/system_state.h"

#include <array>

#include "common/text.h"

namespace velmora::sim {

// Not WOW64 when the process machine is unknown or equals the native one, nor for amd64 on arm64.
// Every other mix counts, e.g. i386 on amd64 or i386 on arm64.
bool RunsUnderWow64(const OsFacts& os) {
  if (os.processMachine == platform::kMachineUnknown || os.processMachine == os.nativeMachine) return false;
  if (os.nativeMachine == platform::kMachineArm64 && os.processMachine == platform::kMachineAmd64) return false;
  return true;
}

// Uses the " (x86)" folder exactly when RunsUnderWow64 holds.
std::string DefaultProgramFiles(const OsFacts& os) {
  return RunsUnderWow64(os) ? "C:\\Program Files (x86)" : "C:\\Program Files";
}

std::string SystemState::ProgramFilesFolder() const {
  // An empty override falls back to the computed folder.
  return program.programFiles.empty() ? DefaultProgramFiles(os) : program.programFiles;
}

// With no overrides, an amd64 process on amd64 gets "C:\\Program Files\\Velmora\\velmora.exe", and
// an i386 process there gets the " (x86)" folder.
std::string SystemState::ModulePath() const {
  if (!program.modulePath.empty()) return program.modulePath;
  return ProgramFilesFolder() + "\\Velmora\\velmora.exe";
}

namespace {

// The privilege names the simulator recognises, checked by EnablePrivilege and by the privileges
// section on load.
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

// A case-insensitive linear search, so "sedebugprivilege" is known.
bool IsKnownPrivilege(std::string_view name) {
  for (const char* p : kPrivilegeNames)
    if (text::EqualsNoCase(p, name)) return true;
  return false;
}

// The privileges held by the clean machine's user; each name is also in kPrivilegeNames, so all of
// them can be enabled.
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

namespace {

// The optional modules that a clean machine can load. The names carry extensions, so
// ModuleFileName leaves them as they are: a bare "SetupAPI" gains ".dll" and matches, but a bare
// "WinSpool" becomes "WinSpool.dll" and does not.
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

}  // namespace

// No privileges and no modules, so EnablePrivilege returns not-all-assigned for every known name
// and LoadModule finds only kernel32.
SystemState SystemState::Empty() { return SystemState{}; }

// The empty state plus administrator privileges and the default modules; the other facts keep
// their value-initialised defaults.
SystemState SystemState::Clean() {
  SystemState s;
  s.user.privileges = AdministratorPrivileges();
  s.modules = DefaultModules();
  return s;
}

}  // namespace velmora::sim
