// System port: version and architecture facts, UI language, privileges, the
// single-instance guard, COM/OLE and Winsock start-up, optional modules, the
// system's error texts, debugger output and message boxes, command-line splitting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_window.h"

namespace velmora::platform {

// IMAGE_FILE_MACHINE_* values.
enum : uint16_t {
  kMachineUnknown = 0,
  kMachineI386 = 0x014C,
  kMachineAmd64 = 0x8664,
  kMachineArm64 = 0xAA64,
};

struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t servicePackMajor = 0;
  uint32_t servicePackMinor = 0;
};

// The answer of IsWow64Process2: the process's own machine (kMachineUnknown when the
// process is not running under WOW64) and the native machine of the system.
struct Wow64Machines {
  uint16_t process = kMachineUnknown;
  uint16_t native = kMachineUnknown;
};

// A held named mutex; closing it (destruction) releases the name.
class NamedMutex {
 public:
  virtual ~NamedMutex() = default;
};

// Message box flags and answers (the Win32 values).
enum : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

using ModuleHandle = uintptr_t;  // 0 = not loaded

class System {
 public:
  virtual ~System() = default;

  // The true version of the running system (not the compatibility-shimmed one).
  virtual OsVersion TrueVersion() = 0;
  // VerifyVersionInfo for major.minor with service pack major >= sp.
  virtual bool VersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) = 0;
  // False when the system does not export IsWow64Process2.
  virtual bool IsWow64Process2(Wow64Machines& out) = 0;
  // False when IsWow64Process is missing or fails; otherwise wow64 tells whether the
  // process runs under WOW64.
  virtual bool IsWow64Process(bool& wow64) = 0;
  // GetUserDefaultUILanguage.
  virtual uint16_t UserDefaultUILanguage() = 0;
  // SetThreadUILanguage; returns the language set (0 on failure).
  virtual uint16_t SetThreadUILanguage(uint16_t langId) = 0;
  // Opens the process token, looks up the privilege and enables exactly it; returns
  // the error of the adjustment (0 when the privilege is now enabled;
  // kErrorNotAllAssigned when the token does not hold it).
  virtual uint32_t EnablePrivilege(const std::string& name) = 0;

  // The single-instance guard.
  virtual uint32_t RegisterWindowMessage(const std::string& name) = 0;
  // Creates (or opens) an unowned named mutex. alreadyExisted is set when another
  // holder had created it. Null with error set when creation fails.
  virtual std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name, bool& alreadyExisted,
                                                       uint32_t& error) = 0;
  // BroadcastSystemMessage(BSF_NOHANG | BSF_ALLOWSFW, BSM_APPLICATIONS, message, 0, 0):
  // the receiver may bring its window to the foreground (Windows refuses that to a
  // process that was not handed the right; Wine does not enforce it).
  virtual void BroadcastToApplications(uint32_t message) = 0;

  // CoInitialize / OleInitialize and their counterparts; the initialise calls return
  // true on success.
  virtual bool InitializeCom() = 0;
  virtual void UninitializeCom() = 0;
  virtual bool InitializeOle() = 0;
  virtual void UninitializeOle() = 0;
  // WSAStartup(2.2) / WSACleanup. Returns the WSAStartup error (0 on success).
  virtual uint32_t StartWinsock() = 0;
  virtual void CleanupWinsock() = 0;

  // LoadLibrary / FreeLibrary; 0 when the module cannot be loaded.
  virtual ModuleHandle LoadModule(const std::string& name) = 0;
  virtual void FreeModule(ModuleHandle module) = 0;
  // Whether a loaded module exports a function of that name.
  virtual bool HasExport(ModuleHandle module, const std::string& function) = 0;

  // The system's description of an error number (FormatMessage), without the
  // trailing line end; "" when the system has none.
  virtual std::string ErrorText(uint32_t code) = 0;
  // OutputDebugString.
  virtual void DebugOutput(const std::string& text) = 0;
  // GetComputerName: the NetBIOS name of this computer.
  virtual std::string ComputerName() = 0;
  // A message box owned by the given native window (0 = none). Returns the button.
  virtual int MessageBox(NativeWindow owner, const std::string& text, const std::string& caption, uint32_t flags) = 0;
  // CommandLineToArgvW on the text of a command line. An empty text yields one
  // argument, the program's own path.
  virtual std::vector<std::string> SplitCommandLine(const std::string& commandLine) = 0;
};

}  // namespace velmora::platform
