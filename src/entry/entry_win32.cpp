// The Windows process entry. It chooses the machine the program runs against — the
// real Windows, or, with the developer switch VELMORA_SIM, the simulated machine —
// installs its ports and hands the argument text to the shared process entry.
//
// VELMORA_SIM=<scenario file>: the simulated machine, with its drives in the folder
//   "<scenario file>.d"; the scenario is loaded when the file exists and saved back
//   when the program ends, so runs chain. A scenario that cannot be read ends the
//   run with exit code 1 and leaves the file untouched.
// VELMORA_SIM set but empty: a clean simulated machine in a temporary folder that is
//   deleted at the end.
// Either way the program's resources and its console stay the real ones.
#include "platform/win32/win32_api.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/process_entry.h"
#include "platform/sim/machine.h"
#include "platform/win32/system/win32_console.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/files/win32_resources.h"
#include "ui/win32/win32_backend.h"
#include "packaged_tools.h"

namespace {

using velmora::platform::win32::Narrow;
using velmora::platform::win32::Wide;

// The value of an environment variable; nullopt when it is not set at all.
std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
  ::SetLastError(ERROR_SUCCESS);
  DWORD needed = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) {
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::wstring();
  }
  std::wstring value(needed, L'\0');
  DWORD n = ::GetEnvironmentVariableW(name, value.data(), needed);
  value.resize(n < needed ? n : 0);
  return value;
}

std::filesystem::path UniqueTemporaryFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = L".";
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path candidate =
        base / (L"velmora-sim-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount64()) +
                L"-" + std::to_wstring(attempt));
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}

// A run on the simulated machine.
int RunOnSimulatedMachine(const std::wstring& scenario, const std::string& arguments) {
  static velmora::platform::win32::Win32Resources resources;
  static velmora::platform::win32::Win32Console console;

  std::filesystem::path temporary;
  std::string filesRoot;
  if (scenario.empty()) {
    temporary = UniqueTemporaryFolder();
    filesRoot = Narrow(temporary.wstring());
  } else {
    filesRoot = Narrow(scenario + L".d");
  }
  const std::string scenarioPath = Narrow(scenario);

  int exitCode = 1;
  {
    velmora::sim::Machine machine(filesRoot);
    velmora::tools::RegisterPackagedTools(machine);
    bool ready = true;
    if (!scenario.empty() && ::GetFileAttributesW(scenario.c_str()) != INVALID_FILE_ATTRIBUTES) {
      std::string error;
      if (!machine.LoadScenarioFile(scenarioPath, error)) {
        console.WriteError("VELMORA_SIM: cannot load " + scenarioPath + ": " + error + "\n");
        ready = false;
      }
    }
    if (ready) {
      velmora::platform::Platform ports = machine.Ports();
      ports.resources = &resources;
      ports.console = &console;
      ports.sockets = velmora::platform::win32::MakePlatform().sockets;  // sockets are real on the simulated machine too
      velmora::platform::Install(ports);
      exitCode = velmora::app::ProcessEntry(arguments);
      if (!scenario.empty()) {
        std::string error;
        if (!machine.SaveScenarioFile(scenarioPath, error)) {
          console.WriteError("VELMORA_SIM: cannot save " + scenarioPath + ": " + error + "\n");
        }
      }
      velmora::platform::Install(velmora::platform::Platform{});
    }
  }
  if (!temporary.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temporary, ec);
  }
  return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The wizard's windows are native windows, on the real and on the simulated machine.
  velmora::app::SetUiBackendFactory([] { return std::make_unique<velmora::ui::win32::Win32Backend>(); });
  const std::string arguments = velmora::platform::win32::ArgumentTextAfterProgramName(::GetCommandLineW());
  if (std::optional<std::wstring> scenario = EnvironmentValue(L"VELMORA_SIM")) {
    return RunOnSimulatedMachine(*scenario, arguments);
  }
  velmora::platform::Install(velmora::platform::win32::MakePlatform());
  return velmora::app::ProcessEntry(arguments);
}
