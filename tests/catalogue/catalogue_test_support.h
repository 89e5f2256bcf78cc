// Test ports for the catalogue tests: resources held in memory and a system port that
// records the debugger output. Only what the loader touches does anything.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::catalogue::testing {

// Views the string's bytes as a span without copying them. The span is valid only while the
// string's storage lives.
inline std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Resources held in memory, keyed by type and id; each entry holds either bytes or an error code
// to return.
class TestResources : public platform::Resources {
 public:
  // Replaces any earlier entry with the same type and id.
  void Add(const std::string& type, uint32_t id, std::string bytes) {
    entries_[{type, id}] = Entry{std::move(bytes), platform::kOk};
  }
  // The resource exists but cannot be loaded.
  void Fail(const std::string& type, uint32_t id, uint32_t error) { entries_[{type, id}] = Entry{{}, error}; }
  // Counts every call, including failed ones. It returns not-found for an unknown key and the
  // stored error for an entry set by Fail. Otherwise it points data at the stored bytes, which
  // stay valid until that entry is replaced.
  uint32_t Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) override {
    ++finds;
    auto it = entries_.find({type, id});
    if (it == entries_.end()) return platform::kErrorResourceNameNotFound;
    if (it->second.error != platform::kOk) return it->second.error;
    data = Bytes(it->second.bytes);
    return platform::kOk;
  }
  // Lets tests check how many look-ups the code under test made.
  int finds = 0;

 private:
  struct Entry {
    std::string bytes;
    uint32_t error = platform::kOk;
  };
  std::map<std::pair<std::string, uint32_t>, Entry> entries_;
};

// Records each DebugOutput text in debug. Every other call returns fixed values and has no effect.
class TestSystem : public platform::System {
 public:
  std::vector<std::string> debug;

  void DebugOutput(const std::string& text) override { debug.push_back(text); }
  std::string ComputerName() override { return "TEST-PC"; }

  platform::OsVersion TrueVersion() override { return {10, 0, 19045, 0, 0}; }
  bool VersionAtLeast(uint32_t, uint32_t, uint32_t) override { return true; }
  bool IsWow64Process2(platform::Wow64Machines&) override { return false; }
  // Reports success and a process that is not WOW64.
  bool IsWow64Process(bool& wow64) override {
    wow64 = false;
    return true;
  }
  uint16_t UserDefaultUILanguage() override { return 0x0409; }
  uint16_t SetThreadUILanguage(uint16_t langId) override { return langId; }
  uint32_t EnablePrivilege(const std::string&) override { return platform::kOk; }
  uint32_t RegisterWindowMessage(const std::string&) override { return 0xC000; }
  // Always returns no mutex with kErrorNotSupported, so callers take their failure path.
  std::unique_ptr<platform::NamedMutex> CreateNamedMutex(const std::string&, bool& alreadyExisted,
                                                         uint32_t& error) override {
    alreadyExisted = false;
    error = platform::kErrorNotSupported;
    return nullptr;
  }
  void BroadcastToApplications(uint32_t) override {}
  bool InitializeCom() override { return true; }
  void UninitializeCom() override {}
  bool InitializeOle() override { return true; }
  void UninitializeOle() override {}
  uint32_t StartWinsock() override { return platform::kOk; }
  void CleanupWinsock() override {}
  platform::ModuleHandle LoadModule(const std::string&) override { return 0; }
  void FreeModule(platform::ModuleHandle) override {}
  bool HasExport(platform::ModuleHandle, const std::string&) override { return false; }
  std::string ErrorText(uint32_t) override { return {}; }
  int MessageBox(uintptr_t, const std::string&, const std::string&, uint32_t) override { return platform::kIdOk; }
  std::vector<std::string> SplitCommandLine(const std::string&) override { return {}; }
};

// Installs the test resources and system port for the lifetime of the object and puts
// the previous ports back afterwards.
class ScopedPlatform {
 public:
  // Copies the current platform and replaces only the resources and system ports; all other ports
  // stay as they were.
  ScopedPlatform() : saved_(platform::Current()) {
    platform::Platform p = saved_;
    p.resources = &resources;
    p.system = &system;
    platform::Install(p);
  }
  // Restores the saved ports in the destructor body, which runs before the resources and system
  // members are destroyed.
  ~ScopedPlatform() { platform::Install(saved_); }
  // Copying is deleted: a copy would install its own ports and then restore the saved ones a
  // second time.
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  TestResources resources;
  TestSystem system;

 private:
  platform::Platform saved_;
};

}  // namespace velmora::catalogue::testing
