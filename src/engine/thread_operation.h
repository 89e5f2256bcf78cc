// CThreadOperation: the one worker on which every change to the print system runs —
// install, update, delete — so that the window stays responsive and the command line
// can wait for one result. It reads the operation request as it goes (the caller
// leaves it alone until the worker has ended), reports through the report sink and
// leaves its result in the operation success flag (base/switches.h): 0 at the start,
// 1 once an install route's final step succeeded; update and delete never set it.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/operation_state.h"

namespace velmora::engine {

// The steps the update and delete operations run before the engine's own clean-up:
// the engine's removal (engine/removal.h) unless SetRemovalSteps sets others (tests
// that watch the order); a step left empty is the engine's own.
struct RemovalSteps {
  std::function<void(OperationState&)> UpdateDrivers;
  // Each adds the ports of the printers it deleted (or of devices it cleaned up) to
  // `portsToCheck`, or takes them off again.
  std::function<void(OperationState&, std::vector<std::string>& portsToCheck)> DeletePrinters;
  std::function<void(OperationState&)> DeleteDrivers;
  std::function<void(OperationState&, std::vector<std::string>& portsToCheck)> CleanUpUsbDevices;
};
void SetRemovalSteps(RemovalSteps steps);

class CThreadOperation {
 public:
  // `closeOwner` closes the owner window (the wait dialog) when the operation ends;
  // empty when there is none (command line).
  CThreadOperation(OperationState& state, std::function<void()> closeOwner);
  // Waits for the thread.
  virtual ~CThreadOperation();
  CThreadOperation(const CThreadOperation&) = delete;
  CThreadOperation& operator=(const CThreadOperation&) = delete;

  // Work the thread does first, before the operation and on the same thread (the runs'
  // preparation of the package: extracting it removes and waits for the installer
  // service, which can take half a minute). Set before Start.
  void SetPreparation(std::function<void()> prepare) { prepare_ = std::move(prepare); }
  // Starts the thread (once).
  void Start();
  // Waits without a time limit until the thread has ended.
  void Wait();

  // The whole operation on the calling thread: start, wait, and the operation success
  // flag (the command line's way).
  static bool RunAndWait(OperationState& state);

  // The start hook's work; runs on the worker thread (tests may call it directly).
  void Run();

 private:
  void Install();
  void Delete();
  // Deletes the ports to check that no local printer uses any more.
  void DeleteUnusedPorts();

  OperationState& state_;
  std::function<void()> closeOwner_;
  std::function<void()> prepare_;
  std::vector<std::string> portsToCheck_;
  std::thread thread_;
};

}  // namespace velmora::engine
