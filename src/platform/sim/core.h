// Internal parts of the simulated machine shared by its source files: the core that
// holds the state with its lock, the port adapters and the drive mapping.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/machine.h"
#include "platform/sim/machine_state.h"

namespace velmora::sim {

// Win32 error numbers the machine answers with that errors.h does not name.
enum : uint32_t {
  kErrorBadNetPath = 53,
  kErrorDiskFull = 112,
  kErrorBadPathname = 161,
  kErrorBadExeFormat = 193,
  kErrorFilenameTooLong = 206,
  kErrorDirectory = 267,
  kErrorIoDevice = 1117,
};

// The English system texts (FormatMessage) of Win32 error numbers; "" when unknown.
std::string SystemErrorText(uint32_t code);

// Host paths from and to UTF-8 on every host (POSIX bytes, Windows wide names).
std::filesystem::path HostPathFromUtf8(const std::string& utf8);
std::string HostPathToUtf8(const std::filesystem::path& path);

// A Windows path resolved onto the host folders.
struct ResolvedPath {
  uint32_t error = 0;  // the path itself is unusable (123, 53, 3 for a missing drive, 5)
  char drive = 'C';
  std::vector<std::string> given;   // normalised components as written
  std::vector<std::string> actual;  // the same with the names found on disk
  size_t found = 0;                 // leading components that exist
  bool lastFoundIsFolder = true;    // the deepest existing component (or the drive) is a folder
  bool absolute = true;             // written with a drive and a root
  bool trailingSeparator = false;
  std::filesystem::path host;  // host path: found part with its real names + the rest as written

  bool Exists() const { return error == 0 && found == actual.size(); }
  bool IsFolder() const { return Exists() && lastFoundIsFolder; }
  bool IsRoot() const { return actual.empty(); }
  // The parent exists as a folder (the drive root counts).
  bool ParentIsFolder() const {
    if (error) return false;
    if (found >= actual.size()) return true;
    return found + 1 == actual.size() && lastFoundIsFolder;
  }
  // "C:\Users\Admin" with the names found on disk.
  std::string WindowsPath() const;
  // The error for a missing file: 2 when only the last component is missing, else 3.
  uint32_t MissingError() const;
};

class Core;

class SimRegistry : public platform::Registry {
 public:
  explicit SimRegistry(Core& core) : core_(core) {}
  uint32_t CreateKey(platform::RegRoot root, const std::string& path) override;
  uint32_t GetValue(platform::RegRoot root, const std::string& path, const std::string& name,
                    platform::RegValue& out) override;
  uint32_t SetValue(platform::RegRoot root, const std::string& path, const std::string& name,
                    const platform::RegValue& value) override;
  uint32_t DeleteValue(platform::RegRoot root, const std::string& path, const std::string& name) override;
  uint32_t DeleteKeyTree(platform::RegRoot root, const std::string& path) override;
  uint32_t EnumSubKeys(platform::RegRoot root, const std::string& path, std::vector<std::string>& names) override;
  uint32_t EnumValueNames(platform::RegRoot root, const std::string& path, std::vector<std::string>& names) override;

 private:
  Core& core_;
};

class SimSystem : public platform::System {
 public:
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
  int MessageBox(uintptr_t owner, const std::string& text, const std::string& caption, uint32_t flags) override;
  bool ShellExecute(const std::string& verb, const std::string& file, const std::string& parameters,
                    int showCommand) override;
  std::vector<std::string> SplitCommandLine(const std::string& commandLine) override;

 private:
  Core& core_;
};

class SimFiles : public platform::Files {
 public:
  explicit SimFiles(Core& core) : core_(core) {}
  std::string ModulePath() override;
  uint32_t LocalAppDataFolder(std::string& path) override;
  uint32_t ProgramFilesFolder(std::string& path) override;
  uint32_t ShortPath(const std::string& path, std::string& shortPath) override;
  uint32_t CreateFolder(const std::string& path) override;
  uint32_t CreateFolderTree(const std::string& path) override;
  uint32_t RemoveFolder(const std::string& path) override;
  uint32_t DeleteFile(const std::string& path) override;
  uint32_t ListFolder(const std::string& folder, std::vector<platform::FolderEntry>& entries) override;
  bool Exists(const std::string& path, bool* isFolder) override;
  std::unique_ptr<platform::File> Open(const std::string& path, platform::CreateDisposition disposition,
                                       uint32_t& error) override;

 private:
  Core& core_;
};

class SimSpooler : public platform::Spooler {
 public:
  explicit SimSpooler(Core& core) : core_(core) {}
  uint32_t EnumLocalPrinters(std::vector<platform::PrinterInfo2>& printers) override;
  uint32_t EnumPorts(std::vector<platform::PortInfo2>& ports) override;
  uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) override;

 private:
  Core& core_;
};

class SimProcesses : public platform::Processes {
 public:
  explicit SimProcesses(Core& core) : core_(core) {}
  platform::ProcessOutcome RunHiddenAndWait(const std::string& commandLine, platform::OutputPipe* output) override;
  std::unique_ptr<platform::OutputPipe> CreateOutputPipe(uint32_t& error) override;

 private:
  Core& core_;
};

class SimServices : public platform::Services {
 public:
  explicit SimServices(Core& core) : core_(core) {}
  uint32_t OpenManager(uint32_t access, platform::ServiceHandle& manager) override;
  uint32_t Open(platform::ServiceHandle manager, const std::string& name, uint32_t access,
                platform::ServiceHandle& service) override;
  uint32_t Create(platform::ServiceHandle manager, const std::string& name, const platform::ServiceConfig& config,
                  uint32_t access, platform::ServiceHandle& service) override;
  uint32_t QueryStatus(platform::ServiceHandle service, platform::ServiceStatus& status) override;
  uint32_t QueryConfig(platform::ServiceHandle service, platform::ServiceConfig& config) override;
  uint32_t Start(platform::ServiceHandle service) override;
  uint32_t Stop(platform::ServiceHandle service, platform::ServiceStatus& status) override;
  uint32_t Delete(platform::ServiceHandle service) override;
  uint32_t Close(platform::ServiceHandle handle) override;

 private:
  Core& core_;
};

// The system's "sc" program (sc.exe in system32): "sc delete NAME" (docs/services.md).
uint32_t RunServiceControlTool(const ToolCall& call, Machine& machine);

// The machine's core. Every adapter locks `mutex` around its use of `state`.
class Core : public std::enable_shared_from_this<Core> {
 public:
  explicit Core(const std::string& filesRoot);

  mutable std::recursive_mutex mutex;
  MachineState state;
  std::string rootUtf8;
  std::filesystem::path root;
  Machine* machine = nullptr;

  std::map<std::string, ToolHandler> tools;  // lower-case file name -> handler
  std::vector<std::pair<int, std::function<void(uint32_t)>>> listeners;
  int nextListener = 1;
  std::map<std::string, int> openFiles;  // host path key -> open handles

  SimClock clock;
  SimRegistry registry{*this};
  SimSystem system{*this};
  SimFiles files{*this};
  SimSpooler spooler{*this};
  SimProcesses processes{*this};
  SimServices services{*this};

  // Brings the services' timed state changes up to the clock's present and removes the
  // services marked for deletion that are stopped with no handle open (lock held).
  void SettleServices();
  // Whether the "Spooler" service is running at this moment (lock held).
  bool SpoolerRunning();

  // Resolves a Windows path on the drives (lock held by the caller or not: it locks).
  ResolvedPath Resolve(const std::string& windowsPath);
  // Creates the folders the state names (profile, app data, program files, the
  // program's folder, the driver folders of the native machine). Never deletes.
  void EnsureStandardFolders();
  // Gives 8.3 names to the entries of a folder that need one and have none yet, in
  // the folder's listing order. `folderKey` is the folder's long path in lower case.
  void AssignShortNames(const std::string& folderKey, const std::filesystem::path& hostFolder);
  // The short name given to `longName` in the folder, or "".
  std::string ShortNameOf(const std::string& folderKey, const std::string& longName);
  // The long name that has this short name in the folder, or "".
  std::string LongNameOf(const std::string& folderKey, const std::string& shortName);
};

struct Machine::Impl {
  std::shared_ptr<Core> core;
};

// Whether a component is a valid 8.3 name (and so needs no short name).
bool IsValidShortName(std::string_view name);
// Whether a host file name could exist on Windows (no reserved characters, no
// trailing dot or space, not a device name).
bool IsValidWindowsName(std::string_view name);
// Generates the short name for `longName` that no name in `taken` (compared ignoring
// case) uses: "ADMINI~1", "PROGRA~2", "LONGFI~1.TXT".
std::string MakeShortName(std::string_view longName, const std::vector<std::string>& taken);
// A host file error as a Win32 error number.
uint32_t HostError(const std::error_code& ec);

}  // namespace velmora::sim
