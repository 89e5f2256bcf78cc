// Win32System: the system port on kernel32, ntdll, advapi32, user32, ole32, ws2_32
// and shell32 (command-line splitting). Functions that not every supported Windows
// exports (IsWow64Process2, IsWow64Process, RtlGetVersion) are looked up at run time.
#pragma once

#include "platform/system.h"

namespace velmora::platform::win32 {

class Win32System : public System {
 public:
  OsVersion TrueVersion() override;
  bool VersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) override;
  bool IsWow64Process2(Wow64Machines& out) override;
  bool IsWow64Process(bool& wow64) override;
  uint16_t UserDefaultUILanguage() override;
  uint16_t SetThreadUILanguage(uint16_t langId) override;
  uint32_t EnablePrivilege(const std::string& name) override;

  uint32_t RegisterWindowMessage(const std::string& name) override;
  std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name, bool& alreadyExisted,
                                               uint32_t& error) override;
  void BroadcastToApplications(uint32_t message) override;

  bool InitializeCom() override;
  void UninitializeCom() override;
  bool InitializeOle() override;
  void UninitializeOle() override;
  uint32_t StartWinsock() override;
  void CleanupWinsock() override;

  ModuleHandle LoadModule(const std::string& name) override;
  void FreeModule(ModuleHandle module) override;
  bool HasExport(ModuleHandle module, const std::string& function) override;

  std::string ErrorText(uint32_t code) override;
  void DebugOutput(const std::string& text) override;
  std::string ComputerName() override;
  int MessageBox(NativeWindow owner, const std::string& text, const std::string& caption, uint32_t flags) override;

  std::vector<std::string> SplitCommandLine(const std::string& commandLine) override;
};

}  // namespace velmora::platform::win32
