// system x files: a machine's drive holds what its facts imply. Run when the machine
// is made and after every scenario document; it creates what is missing and never
// deletes.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The system's own programs below the Windows folder: the spooler service's program,
// the service control program, the shell.
constexpr const char* kSystemPrograms[] = {"System32\\spoolsv.exe", "System32\\sc.exe", "explorer.exe"};
// The 32-bit programs a 64-bit system also has in SysWOW64, where a 32-bit program
// finds them while WOW64 redirects its System32.
constexpr const char* kWow64Programs[] = {"SysWOW64\\sc.exe"};

}  // namespace

void EnsureStandardFiles(Core& core) {
  std::vector<std::string> folders;
  {
    std::lock_guard lock(core.mutex);
    folders.push_back(core.state.user.profileFolder);
    folders.push_back(core.state.user.localAppData);
    folders.push_back("C:\\Program Files");
    if (core.state.os.nativeMachine != kMachineI386) folders.push_back("C:\\Program Files (x86)");
    folders.push_back(core.state.ProgramFilesFolder());
    std::string module = core.state.ModulePath();
    size_t slash = module.find_last_of('\\');
    if (slash != std::string::npos) folders.push_back(module.substr(0, slash));
    std::string spool = core.state.program.windowsFolder + "\\System32\\spool\\drivers\\";
    folders.push_back(spool + "W32X86");
    if (core.state.os.nativeMachine == kMachineAmd64 || core.state.os.nativeMachine == kMachineArm64)
      folders.push_back(spool + "x64");
    if (core.state.os.nativeMachine == kMachineArm64) folders.push_back(spool + "ARM64");
  }
  std::error_code ec;
  fs::create_directories(core.root / "C", ec);
  for (const auto& f : folders) {
    ResolvedPath r = core.Resolve(f);
    if (r.error || r.Exists() || !r.absolute) continue;
    fs::create_directories(r.host, ec);
  }
  // The program's own file and the system's programs (empty: nothing reads them).
  std::vector<std::string> programs;
  {
    std::lock_guard lock(core.mutex);
    programs.push_back(core.state.ModulePath());
    for (const char* p : kSystemPrograms) programs.push_back(core.state.program.windowsFolder + "\\" + p);
    if (core.state.os.nativeMachine != kMachineI386)
      for (const char* p : kWow64Programs) programs.push_back(core.state.program.windowsFolder + "\\" + p);
  }
  for (const auto& program : programs) {
    ResolvedPath r = core.Resolve(program);
    if (!r.error && r.absolute && !r.IsRoot() && !r.Exists()) {
      std::filesystem::create_directories(r.host.parent_path(), ec);
      std::ofstream make(r.host, std::ios::out | std::ios::binary);
    }
  }
}

}  // namespace velmora::sim::rules
