// The simulated machine: a stand-in for the Windows services behind the ports, with
// state that persists as a scenario XML file (tests/scenarios/*.xml). It is not a
// mock: it keeps state and answers with Windows' error numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace velmora::sim {

struct MachineState;      // defined in machine_state.h
struct SimDriverPackage;  // defined in spooler/spooler_state.h
class Machine;
class DeviceResponder;    // defined in devices/sim_device_channel.h
struct SimDevice;         // defined in devices/devices_state.h

// One run of an outside program on the simulated machine (see Machine::RegisterTool).
struct ToolCall {
  std::string commandLine;                 // the whole command line as given
  std::string program;                     // the program part, without its quotes
  std::vector<std::string> args;           // the arguments after the program (Windows splitting rules)
  platform::OutputPipe* output = nullptr;  // where the child's output would go (may be null)
};
// The code of an outside program: runs against the machine and returns the exit code.
using ToolHandler = std::function<uint32_t(const ToolCall& call, Machine& machine)>;

// A clock that either follows the host's real time or is driven by hand.
class SimClock : public platform::Clock {
 public:
  platform::LocalTime Now() override;
  uint64_t TickMs() override;
  void Sleep(uint32_t ms) override;

  // Switches to manual time, starting at the given local time.
  void SetManual(const platform::LocalTime& start);
  bool IsManual() const;
  void Advance(uint64_t ms);

 private:
  mutable std::mutex mutex_;
  bool manual_ = false;
  int64_t manualMs_ = 0;  // milliseconds since 1601-01-01 local time
  uint64_t tick_ = 0;
};

class Machine {
 public:
  // A clean Windows 10 x64 (build 19045) with the spooler running, the local port
  // monitor's ports, no printers; its drives live below the host folder `filesRoot`
  // (created when missing).
  explicit Machine(const std::string& filesRoot);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Replaces the state with a scenario document; on a malformed document returns false
  // with a description and keeps the previous state.
  bool LoadScenarioText(const std::string& xml, std::string& error);
  bool LoadScenarioFile(const std::string& hostPath, std::string& error);
  // The state as a scenario document (the same format LoadScenarioText reads).
  std::string SaveScenarioText() const;
  bool SaveScenarioFile(const std::string& hostPath, std::string& error) const;

  // The ports bound to this machine. `resources` and `console` are left null: they
  // belong to the program, not to the machine.
  platform::Platform Ports();

  // Host folder that holds the drives ("C" below it is C:\).
  const std::string& FilesRoot() const;
  // Host path of a Windows path on this machine (resolving letter case as Windows
  // would against what exists).
  std::string HostPath(const std::string& windowsPath) const;
  // Makes a junction (folder = true) or a file link at `linkPath`, leading to the
  // absolute Windows path `target`, as a user with the right to make them would
  // (Win32 error number; the folder must exist and the name be free).
  uint32_t AddLink(const std::string& linkPath, const std::string& target, bool folder = true);
  // What the system's device installation does with a driver package for the present
  // devices (the device installer tool's work): the package goes into the driver store,
  // its drivers are installed for the native environment, and Plug and Play creates
  // the queues of the present devices whose hardware ids it lists (rules.h).
  void InstallDriverPackage(const SimDriverPackage& package);

  SimClock& Clock();

  // Plugs a USB printer in as Windows sees its arrival: the device (matched by its
  // printing node's instance id) is added or marked present, its node exists again,
  // the USB monitor makes its port when missing, and Plug and Play makes its queue when
  // a driver for it is installed. Unplugging leaves the nodes as phantoms (false when
  // no device has the id).
  void PlugUsbPrinter(const SimDevice& device);
  bool UnplugUsbPrinter(const std::string& instanceId);

  // What answers the device channel of the USB printer whose printing node has this
  // instance id, instead of its scripted answers (null: the scripted answers again).
  // Not part of the scenario document: it lives while the machine does.
  void SetDeviceResponder(const std::string& instanceId, std::shared_ptr<DeviceResponder> responder);
  // Every write the device channels took: "<instance id>|<bytes in hex>", in order.
  std::vector<std::string> DeviceWrites() const;

  // What the program showed or said, for tests: every message box (caption + "|" +
  // text) and every debugger output line, in order.
  std::vector<std::string> MessageBoxes() const;
  // The owner window each message box was given (0 = none), in the same order.
  std::vector<uintptr_t> MessageBoxOwners() const;
  std::vector<std::string> DebugOutput() const;
  // Every file handed to the shell: "verb|file|parameters|show", in order.
  std::vector<std::string> ShellExecutions() const;
  // The answer the next message boxes give (default kIdOk).
  void SetMessageBoxAnswer(int answer);
  // Window messages broadcast to applications (message ids), in order.
  std::vector<uint32_t> Broadcasts() const;
  // The access mask asked by every OpenSCManager call, in order.
  std::vector<uint32_t> ServiceManagerOpens() const;
  // The dialogs spooler calls showed ("AddPort|<monitor>", "ConfigurePort|<port>",
  // "DocumentProperties|<printer>"), in order, and how the user answers the next ones:
  // OK or Cancel, and the port name typed into a monitor's add-port dialog.
  std::vector<std::string> SpoolerDialogs() const;
  // The owner window each of those dialogs was given (0 = none), in the same order.
  std::vector<uintptr_t> SpoolerDialogOwners() const;
  void AnswerSpoolerDialogs(bool confirm, const std::string& portName = "");
  // The shell's printer commands ("action|printer|second|modal") and printer change
  // notifications (the printer names), in order.
  std::vector<std::string> PrinterCommands() const;
  std::vector<uintptr_t> PrinterCommandOwners() const;
  std::vector<std::string> PrinterNotifications() const;

  // Direct access to the state for tests and scenario set-up. Lock with Lock().
  MachineState& State();
  const MachineState& State() const;
  std::unique_lock<std::recursive_mutex> Lock() const;

  // Outside programs: a child command line whose program file name (ignoring case,
  // ".exe" added when the name has no extension) is a registered tool runs `handler`
  // on this machine; any other program fails as a missing file would (error 2). A
  // program given with a folder must also exist as a file on the machine's drives.
  // The system's "sc.exe" is registered from the start (docs/services.md).
  void RegisterTool(const std::string& exeName, ToolHandler handler);
  void UnregisterTool(const std::string& exeName);

  // Windows of a running instance in this process: every message broadcast to
  // applications is also delivered to each listener (on the broadcasting thread, with
  // no lock held). Returns an id for RemoveBroadcastListener.
  int AddBroadcastListener(std::function<void(uint32_t message)> listener);
  void RemoveBroadcastListener(int id);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Resources held in memory: the native build's linked-in data, or what a test adds.
class MemoryResources : public platform::Resources {
 public:
  void Add(const std::string& type, uint32_t id, std::vector<uint8_t> data);
  void Add(const std::string& type, uint32_t id, std::span<const uint8_t> staticData);
  uint32_t Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) override;

 private:
  struct Entry {
    std::string type;
    uint32_t id;
    std::vector<uint8_t> owned;
    std::span<const uint8_t> view;
  };
  std::vector<std::unique_ptr<Entry>> entries_;
};

// The native program's console: standard output and standard error.
class StdConsole : public platform::Console {
 public:
  void Write(std::string_view text) override;
  void WriteError(std::string_view text) override;
};

// A console that keeps what was written, for tests.
class CaptureConsole : public platform::Console {
 public:
  void Write(std::string_view text) override { out += text; }
  void WriteError(std::string_view text) override { err += text; }
  std::string out;
  std::string err;
};

}  // namespace velmora::sim
