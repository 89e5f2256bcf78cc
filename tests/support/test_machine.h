// A simulated machine in a temporary host folder, installed as the current platform
// for one test, with in-memory resources and a captured console.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "common/text.h"
#include "platform/platform.h"
#include "platform/sim/machine.h"

namespace velmora::testing {

class TestMachine {
 public:
  TestMachine() : root_(MakeRoot()), machine_(root_.string()) { Install(); }
  ~TestMachine() {
    platform::Install(platform::Platform{});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  sim::Machine& machine() { return machine_; }
  sim::MemoryResources& resources() { return resources_; }
  sim::CaptureConsole& console() { return console_; }

  // Re-installs the ports (after the machine's state was replaced).
  void Install() {
    platform::Platform p = machine_.Ports();
    p.resources = &resources_;
    p.console = &console_;
    platform::Install(p);
  }

  void AddResourceText(const std::string& type, uint32_t id, const std::string& text) {
    resources_.Add(type, id, std::vector<uint8_t>(text.begin(), text.end()));
  }

  void AddResourceFile(const std::string& type, uint32_t id, const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    resources_.Add(type, id, std::move(data));
  }

  // Contents of a file of the machine, or "<missing>".
  std::string ReadFile(const std::string& windowsPath) {
    std::ifstream in(machine_.HostPath(windowsPath), std::ios::binary);
    if (!in) return "<missing>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  static std::filesystem::path MakeRoot() {
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p;
  }

  std::filesystem::path root_;
  sim::Machine machine_;
  sim::MemoryResources resources_;
  sim::CaptureConsole console_;
};

// UTF-16LE bytes of a UTF-8 text.
inline std::string Utf16Le(const std::string& utf8) {
  std::string out;
  for (char16_t c : text::Utf8ToUtf16(utf8)) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

}  // namespace velmora::testing
