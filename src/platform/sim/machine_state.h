// MachineState: everything the simulated machine knows. The persistent part is what a
// scenario document describes (docs/simulated-machine.md); `session` holds what only
// lives while the process runs (mutexes, loaded modules, recorded output).
//
// The drives themselves are not here: they are real folders below the machine's host
// folder (Machine::FilesRoot) and persist on their own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/system.h"

namespace velmora::sim {

// Service states (SERVICE_STOPPED ...) and start types (SERVICE_BOOT_START ...).
enum : uint32_t {
  kServiceStopped = 1,
  kServiceStartPending = 2,
  kServiceStopPending = 3,
  kServiceRunning = 4,
  kServiceContinuePending = 5,
  kServicePausePending = 6,
  kServicePaused = 7,
};
enum : uint32_t { kStartBoot = 0, kStartSystem = 1, kStartAuto = 2, kStartDemand = 3, kStartDisabled = 4 };
// Port types of PORT_INFO_2.
enum : uint32_t { kPortTypeWrite = 1, kPortTypeRead = 2, kPortTypeRedirected = 4, kPortTypeNetAttached = 8 };

// Compares names the way the registry and NTFS order them: UTF-16 code units after
// folding to upper case. <0, 0, >0.
int CompareNamesUpper(std::string_view a, std::string_view b);

// ---- registry ---------------------------------------------------------------------

struct RegistryValueEntry {
  std::string name;  // as written; "" is the key's default value
  platform::RegValue value;
};

struct RegistryKey {
  std::string name;                        // as created (case kept)
  std::vector<RegistryValueEntry> values;  // in creation order (as RegEnumValue lists them)
  std::vector<RegistryKey> subkeys;        // sorted by CompareNamesUpper (as RegEnumKeyEx lists them)

  RegistryKey* FindSubkey(std::string_view subName);
  const RegistryKey* FindSubkey(std::string_view subName) const;
  // The subkey of that name, created when missing. The reference is valid until the
  // next change of this key's subkeys.
  RegistryKey& AddSubkey(std::string_view subName);
  bool RemoveSubkey(std::string_view subName);

  RegistryValueEntry* FindValue(std::string_view valueName);
  const RegistryValueEntry* FindValue(std::string_view valueName) const;
  void SetValue(std::string_view valueName, const platform::RegValue& value);
  bool RemoveValue(std::string_view valueName);
};

// ---- facts of the system --------------------------------------------------------

struct OsFacts {
  platform::OsVersion version{10, 0, 19045, 0, 0};
  uint16_t nativeMachine = platform::kMachineAmd64;
  // The machine of the program's own process: the shipped program is 32-bit.
  uint16_t processMachine = platform::kMachineI386;
  bool hasIsWow64Process2 = true;
  bool hasIsWow64Process = true;
  std::string computerName = "DESKTOP-VELMORA";
};

// Whether a process of `processMachine` runs under WOW64 on `nativeMachine` (an x64
// process on ARM64 is emulated, not WOW64).
bool RunsUnderWow64(const OsFacts& os);

struct UserFacts {
  uint16_t uiLanguage = 0x0409;  // GetUserDefaultUILanguage
  std::string profileFolder = "C:\\Users\\Admin";
  std::string localAppData = "C:\\Users\\Admin\\AppData\\Local";
  // Privileges the process token holds (names as LookupPrivilegeValue knows them).
  std::vector<std::string> privileges;
};

struct ProgramFacts {
  // GetModuleFileName of the program; "" = derived from programFiles.
  std::string modulePath;
  // SHGetSpecialFolderPath(CSIDL_PROGRAM_FILES) as the program's own process sees it.
  std::string programFiles;
  std::string windowsFolder = "C:\\Windows";
};

// Calls made to fail. 0 / false = the call works.
struct Failures {
  bool com = false;           // CoInitialize fails
  bool ole = false;           // OleInitialize fails
  uint32_t winsockStart = 0;  // WSAStartup's error (e.g. 10092)
  uint32_t localAppData = 0;  // error of the local app data folder query
  uint32_t programFiles = 0;  // error of the program files folder query
  // Error of OpenSCManager when more than a standard user holds is asked (connect,
  // enumerate, lock status, read control); 5 plays a user who is not an administrator.
  uint32_t serviceManager = 0;
};

struct SimModule {
  std::string name;                  // file name, e.g. "bthprops.cpl"
  std::vector<std::string> exports;  // function names (compared exactly)
};

// What a service does when the manager starts or stops it.
enum : uint32_t {
  kOnStartRun = 0,     // start pending for startDelayMs, then running
  kOnStartHang = 1,    // start pending for ever (never reaches running)
  kOnStopStop = 0,     // stop pending for stopDelayMs, then stopped
  kOnStopRefuse = 1,   // the stop control is refused (1052): the service does not accept stop
  kOnStopHang = 2,     // stop pending for ever
};
// A pending state without a timer: it lasts until something else changes it.
inline constexpr uint32_t kNoTimer = 0xFFFFFFFF;

struct SimService {
  std::string name;
  std::string displayName;
  std::string binaryPath;
  uint32_t serviceType = 0x10;  // SERVICE_WIN32_OWN_PROCESS
  uint32_t startType = kStartDemand;
  uint32_t state = kServiceStopped;
  uint32_t errorControl = 1;  // SERVICE_ERROR_NORMAL
  // Timed state changes (docs/simulated-machine.md): StartService and a stop control
  // begin a pending state that ends after the delay on the machine's clock.
  uint32_t startDelayMs = 0;
  uint32_t stopDelayMs = 0;
  uint32_t onStart = kOnStartRun;
  uint32_t onStop = kOnStopStop;
  // DeleteService was called: the service goes once it is stopped and no handle is open.
  bool markedForDelete = false;
  // The delay of the current pending state as begun, or its time left as loaded
  // (kNoTimer = no timer). The clock tick at which it ends (not persisted) is fixed when
  // it begins, or at the first look after loading.
  uint32_t pendingLeftMs = kNoTimer;
  bool pendingEndKnown = false;
  uint64_t pendingEndTick = 0;
};

// ---- print spooler ----------------------------------------------------------------

struct SimMonitor {
  std::string name;  // "Local Port"
  std::string dll;   // "localspl.dll"
};

struct SimDriver {
  std::string environment;  // "Windows x64"
  std::string name;
  uint32_t version = 3;
};

struct SimPrinter {
  platform::PrinterInfo2 info;  // serverName stays empty for local printers
};

struct SpoolerState {
  std::vector<SimMonitor> monitors;
  std::vector<platform::PortInfo2> ports;
  std::vector<SimDriver> drivers;
  std::vector<SimPrinter> printers;
  std::string defaultPrinter;

  SimPrinter* FindPrinter(std::string_view name);
  platform::PortInfo2* FindPort(std::string_view name);
  SimDriver* FindDriver(std::string_view environment, std::string_view name);
  SimMonitor* FindMonitor(std::string_view name);
};

// The spooler's environments and their driver folders.
struct PrintEnvironment {
  const char* name;    // "Windows x64"
  const char* folder;  // "x64"
};
const PrintEnvironment* FindPrintEnvironment(std::string_view name);  // ignoring case
const std::vector<PrintEnvironment>& PrintEnvironments();
// The environment of the system's native machine ("Windows x64" on amd64).
std::string NativeEnvironment(const OsFacts& os);
// The environment of the program's own process ("Windows NT x86" for the 32-bit
// program); the native one when the process machine is unknown.
std::string ProcessEnvironment(const OsFacts& os);

// ---- 8.3 short names ---------------------------------------------------------------

struct ShortNameEntry {
  std::string longName;
  std::string shortName;  // "ADMINI~1"
};

// ---- what lives only while the process runs -----------------------------------------

struct Session {
  std::map<std::string, int> mutexes;                 // name (case-sensitive) -> open handles
  std::map<std::u16string, uint32_t> windowMessages;  // upper-folded name -> id
  uint32_t nextWindowMessage = 0xC000;
  std::vector<uint32_t> broadcasts;
  std::vector<std::string> messageBoxes;  // caption + "|" + text
  std::vector<std::string> debugOutput;
  std::vector<std::string> shellExecutions;  // verb|file|parameters|show
  int messageBoxAnswer = platform::kIdOk;
  std::set<std::string> enabledPrivileges;  // lower-case names
  int comInitialized = 0;
  int oleInitialized = 0;
  int winsockStarted = 0;
  uint16_t threadUiLanguage = 0;  // 0 = not set (the user's default)
  struct LoadedModule {
    platform::ModuleHandle handle = 0;
    std::string name;  // as in the module list
    int references = 0;
  };
  std::vector<LoadedModule> loadedModules;
  platform::ModuleHandle nextModuleHandle = 0x10000000;
  // Open handles of the service control manager: a manager handle has no service name.
  struct ServiceHandleEntry {
    std::string service;  // "" for a manager handle
    uint32_t access = 0;  // granted rights (generic rights mapped)
  };
  std::map<uintptr_t, ServiceHandleEntry> serviceHandles;
  uintptr_t nextServiceHandle = 0x5C0000;
  // The access mask of every OpenSCManager call, as asked, in order.
  std::vector<uint32_t> serviceManagerOpens;
};

// ---- the machine --------------------------------------------------------------------

struct MachineState {
  OsFacts os;
  UserFacts user;
  ProgramFacts program;
  Failures failures;
  std::vector<SimModule> modules;
  std::vector<SimService> services;
  SpoolerState spooler;
  RegistryKey currentUser;   // HKEY_CURRENT_USER
  RegistryKey localMachine;  // HKEY_LOCAL_MACHINE
  // Short names handed out per folder: key = the folder's long path in lower case
  // ("c:\users"), entries in the order they were given.
  std::map<std::string, std::vector<ShortNameEntry>> shortNames;

  Session session;  // not persisted

  // A clean Windows 10 x64 (build 19045) with the spooler running.
  static MachineState Clean();
  // A machine with the clean machine's facts but no list entries at all (no
  // registry keys, modules, services, monitors, ports, privileges).
  static MachineState Empty();

  RegistryKey& Root(platform::RegRoot root);
  SimService* FindService(std::string_view name);
  // Whether the stored state of "Spooler" is running. The state at this moment, with
  // pending starts and stops moved on by the clock, is Core::SpoolerRunning.
  bool SpoolerRunning() const;

  // The module path and program files folder in force (derived from the OS facts
  // when ProgramFacts leaves them empty).
  std::string ModulePath() const;
  std::string ProgramFilesFolder() const;
};

// The derived defaults: "C:\Program Files (x86)" for a WOW64 process, else
// "C:\Program Files"; the program in "<program files>\Velmora\velmora.exe".
std::string DefaultProgramFiles(const OsFacts& os);

// Privilege names known to LookupPrivilegeValue.
bool IsKnownPrivilege(std::string_view name);
// The privileges an elevated administrator's token holds.
std::vector<std::string> AdministratorPrivileges();

}  // namespace velmora::sim
