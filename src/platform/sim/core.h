// Internal parts of the simulated machine shared by its source files: the core that
// holds the state with its lock, the clock and the port adapters of every service.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sim/bluetooth/sim_bluetooth.h"
#include "platform/sim/devices/sim_device_channel.h"
#include "platform/sim/devices/sim_device_install.h"
#include "platform/sim/devices/sim_device_setup.h"
#include "platform/sim/files/sim_files.h"
#include "platform/sim/machine.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/processes/sim_processes.h"
#include "platform/sim/registry/sim_registry.h"
#include "platform/sim/services/sim_services.h"
#include "platform/sim/shell/sim_shell.h"
#include "platform/sim/spooler/sim_spooler.h"
#include "platform/sim/system/sim_system.h"
#include "platform/sim/trust/sim_trust.h"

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

  SimClock clock;
  SimRegistry registry{*this};
  SimSystem system{*this};
  SimFiles files{*this};
  SimSpooler spooler{*this};
  SimProcesses processes{*this};
  SimServices services{*this};
  SimShell shell{*this};
  SimTrust trust{*this};
  SimDeviceInstall deviceInstall{*this};
  SimBluetooth bluetooth{*this};
  SimDeviceSetup deviceSetup{*this};
  SimDeviceChannel deviceChannel{*this};

  // Brings everything that changes with the clock up to the clock's present
  // (timed_state.cpp). Every call that reads timed state runs it first (lock held).
  void AdvanceToPresent();

  // Resolves a Windows path on the drives (locks). Links on the way are followed;
  // a link that is the last component only when `followLast`. This is the native view
  // of the system's own services (the service control manager, the spooler, scenario
  // files): no file-system redirection.
  ResolvedPath Resolve(const std::string& windowsPath, bool followLast = true);
  // The same path as the program's calling thread sees it: for a process under WOW64
  // with redirection on for this thread, <Windows>\System32 is <Windows>\SysWOW64
  // (except its exempt subfolders) and <Windows>\Sysnative the real System32.
  ResolvedPath ResolveForProgram(const std::string& windowsPath, bool followLast = true);
  // Whether the calling thread's accesses to System32 are redirected now (lock held).
  bool RedirectsThisThread();

 private:
  ResolvedPath ResolveIn(const std::string& windowsPath, bool followLast, bool redirect);

 public:
};

struct Machine::Impl {
  std::shared_ptr<Core> core;
};

}  // namespace velmora::sim
