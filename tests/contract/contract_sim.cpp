// The simulated machine as a contract factory (both builds).
#include <filesystem>
#include <random>

#include "contract_env.h"
#include "platform/sim/machine.h"

namespace velmora::contract {
namespace {

// u8string yields char8_t, so its bytes are copied into a std::string holding the same UTF-8 text.
std::string HostString(const std::filesystem::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

class SimEnv : public ContractEnv {
 public:
  // Each SimEnv gets its own host temporary folder, named with two random numbers. The program's
  // resources replace the machine's own, and console output is captured.
  SimEnv() {
    std::random_device rd;
    host_ = std::filesystem::temp_directory_path() /
            ("velmora-contract-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(host_);
    machine_ = std::make_unique<sim::Machine>(HostString(host_));
    ports = machine_->Ports();
    ports.resources = &ProgramResources();
    ports.console = &console_;
    makeFolderLink = [this](const std::string& link, const std::string& target) -> std::string {
      uint32_t error = machine_->AddLink(link, target, true);
      // AddLink returns 0 on success, which maps to the empty string makeFolderLink uses for
      // "made".
      return error ? "the link cannot be made: error " + std::to_string(error) : "";
    };
  }
  ~SimEnv() override {
    // The machine is destroyed before its host folder is deleted. Passing an error_code makes
    // remove_all report failure instead of throwing from the destructor.
    machine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(host_, ec);
  }

 private:
  std::filesystem::path host_;
  std::unique_ptr<sim::Machine> machine_;
  sim::CaptureConsole console_;
};

// Runs the registration during static initialisation. The bool exists only to hold the call's
// result.
[[maybe_unused]] const bool registered = RegisterContractFactory("sim", [] { return std::make_unique<SimEnv>(); });

}  // namespace
}  // namespace velmora::contract
