// SimSystem: the system port on the machine's system state, and the system's
// English error texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"

namespace velmora::sim {

// Declared only; SimSystem holds a reference and needs no definition here.
class Core;

// Serves the platform::System queries from the Core's machine state, reading and updating
// core_.state under core_.mutex; scenarios steer the results through the os, user, failures and
// session records.
class SimSystem : public platform::System {
 public:
  // The Core is not owned and must outlive this object; CreateNamedMutex also needs it to be owned
  // by a shared_ptr.
  explicit SimSystem(Core& core) : core_(core) {}
  platform::OsVersion TrueVersion() override;
  bool VersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) override;
  bool IsWow64Process2(platform::Wow64Machines& out) override;
  bool IsWow64Process(bool& wow64) override;
  uint16_t UserDefaultUILanguage() override;
  uint16_t SetThreadUILanguage(uint16_t langId) override;
  uint32_t EnablePrivilege(const std::string& name) override;
  uint32_t RegisterWindowMessage(const std::string& name) override;
  std::unique_ptr<platform::NamedMutex> CreateNamedMutex(const std::string& name, bool& alreadyExisted,
                                                         uint32_t& error) override;
  void BroadcastToApplications(uint32_t message) override;
  bool InitializeCom() override;
  void UninitializeCom() override;
  bool InitializeOle() override;
  void UninitializeOle() override;
  uint32_t StartWinsock() override;
  void CleanupWinsock() override;
  platform::ModuleHandle LoadModule(const std::string& name) override;
  void FreeModule(platform::ModuleHandle module) override;
  bool HasExport(platform::ModuleHandle module, const std::string& function) override;
  std::string ErrorText(uint32_t code) override;
  void DebugOutput(const std::string& text) override;
  std::string ComputerName() override;
  // The owner is only recorded next to the box; it does not affect the answer.
  int MessageBox(platform::NativeWindow owner, const std::string& text, const std::string& caption, uint32_t flags) override;
  // Always returns at least one element: the program name, or the module path when the line is
  // empty.
  std::vector<std::string> SplitCommandLine(const std::string& commandLine) override;

 private:
  // All state lives in the Core, so several SimSystem objects over one Core see the same session.
  Core& core_;
};

// The English system texts (FormatMessage) of Win32 error numbers; "" when unknown.
std::string SystemErrorText(uint32_t code);

}  // namespace velmora::sim
