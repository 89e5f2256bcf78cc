// The system's state: version and architecture facts, the user, the program's own
// place, the calls made to fail, the optional modules; and what the system keeps only
// while the process runs (window messages, broadcasts, message boxes, debugger output,
// COM/OLE/Winsock start-ups, the thread's UI language, enabled privileges).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace velmora::sim {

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
  // Error of the spooler calls that need more than a standard user holds (OpenPrinter
  // with administer or delete rights, adding or deleting drivers, monitors, ports and
  // forms); 5 plays a user who may print but not administer printers.
  uint32_t printers = 0;
};

struct SimModule {
  std::string name;                  // file name, e.g. "bthprops.cpl"
  std::vector<std::string> exports;  // function names (compared exactly)
};

// The system's part of the machine.
struct SystemState {
  OsFacts os;
  UserFacts user;
  ProgramFacts program;
  Failures failures;
  std::vector<SimModule> modules;

  // The module path and program files folder in force (derived from the OS facts
  // when ProgramFacts leaves them empty).
  std::string ModulePath() const;
  std::string ProgramFilesFolder() const;

  // The clean machine's facts with no privileges and no modules.
  static SystemState Empty();
  // An elevated administrator on the clean machine, with its modules.
  static SystemState Clean();
};

// What the system keeps while the process runs.
struct SystemSession {
  std::map<std::u16string, uint32_t> windowMessages;  // upper-folded name -> id
  uint32_t nextWindowMessage = 0xC000;
  std::vector<uint32_t> broadcasts;
  std::vector<std::string> messageBoxes;  // caption + "|" + text
  std::vector<uintptr_t> messageBoxOwners;  // the owner window of each, in the same order
  std::vector<std::string> debugOutput;
  int messageBoxAnswer = platform::kIdOk;
  std::set<std::string> enabledPrivileges;  // lower-case names
  int comInitialized = 0;
  int oleInitialized = 0;
  int winsockStarted = 0;
  uint16_t threadUiLanguage = 0;  // 0 = not set (the user's default)
};

// The derived defaults: "C:\Program Files (x86)" for a WOW64 process, else
// "C:\Program Files"; the program in "<program files>\Velmora\velmora.exe".
std::string DefaultProgramFiles(const OsFacts& os);

// Privilege names known to LookupPrivilegeValue.
bool IsKnownPrivilege(std::string_view name);
// The privileges an elevated administrator's token holds.
std::vector<std::string> AdministratorPrivileges();

}  // namespace velmora::sim
