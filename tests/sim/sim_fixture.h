// A simulated machine on its own temporary host folder, removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "platform/sim/core.h"
#include "platform/sim/machine.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim::testing {

// A uniquely named folder under the system temp directory, created by the constructor and removed
// with all its contents by the destructor; copying is deleted so that exactly one object removes
// it.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The name joins a random_device value, the steady clock count modulo 1000000 and a
    // process-wide atomic counter, so two folders made in one process differ at least in the
    // counter even when the other parts coincide.
    std::string name =
        "velmora-sim-" + std::to_string(rd()) + "-" + std::to_string(stamp % 1000000) + "-" + std::to_string(counter++);
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload makes remove_all report failure instead of throwing, which would
    // escape a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Utf8() const { return HostPathToUtf8(path_); }

 private:
  std::filesystem::path path_;
};

class SimTest : public ::testing::Test {
 protected:
  // Declaration order is construction order: the folder exists before the machine is built in its
  // "machine" subfolder, and ports come from that machine; destruction runs in reverse, so the
  // folder is removed last.
  TempFolder temp;
  Machine machine{HostPathToUtf8(temp.Path() / "machine")};
  platform::Platform ports = machine.Ports();

  // The host path of a Windows path relative to the machine's folder, with '/'
  // ("C/Users/Admin"); "" when the path cannot be mapped.
  std::string Mapped(const std::string& windowsPath) const {
    std::string host = machine.HostPath(windowsPath);
    if (host.empty()) return "";
    // Relative to the machine's files root, so "C:\\Users\\Admin" gives "C/Users/Admin" once
    // generic separators are used.
    auto rel = std::filesystem::relative(HostPathFromUtf8(host), HostPathFromUtf8(machine.FilesRoot()));
    std::u8string generic = rel.generic_u8string();
    return std::string(generic.begin(), generic.end());
  }

  std::string ReadAll(const std::string& windowsPath) {
    std::vector<uint8_t> data;
    // On a read failure the text "<error>" is returned, so a comparison with the expected content
    // fails and shows the failure.
    if (platform::ReadWholeFile(*ports.files, windowsPath, data) != 0) return "<error>";
    return std::string(data.begin(), data.end());
  }

  void Write(const std::string& windowsPath, const std::string& content) {
    // ASSERT in a void helper ends only this helper, not the calling test; the path is printed to
    // show which write failed.
    ASSERT_EQ(platform::WriteWholeFile(*ports.files, windowsPath, content.data(), content.size()), 0u) << windowsPath;
  }
};

}  // namespace velmora::sim::testing
