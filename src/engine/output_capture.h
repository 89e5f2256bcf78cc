// The output capture: one process-wide pipe that the children started by
// RunProcessAndWait (below) write their standard output and error into, drained by the
// thread CThreadPipe from the main window's initialisation until its close. In debug
// mode every chunk read becomes a black line of the message view; otherwise it is
// read and dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/processes.h"

namespace velmora::engine {

// Remembers the standard output, creates the pipe, makes its write end the process's
// standard output and starts the reading thread. Nothing happens when a capture
// runs already; a pipe that cannot be created leaves the children without output.
void StartOutputCapture();
// Closes the write end, restores the remembered standard output, waits for the
// reading thread, then closes the read end. Nothing happens without a capture.
void StopOutputCapture();
// The pipe the children get (null when no capture runs). Any thread.
std::shared_ptr<platform::OutputPipe> CapturePipe();

struct RunResult {
  bool ran = false;
  uint32_t exitCode = 0;
  uint32_t error = 0;
};
// Runs a command line hidden and waits for its end; its standard output and error go
// into the capture pipe while one runs (in debug mode the command line is reported
// first).
RunResult RunProcessAndWait(const std::string& commandLine);

// The reading thread of the capture pipe.
class CThreadPipe {
 public:
  explicit CThreadPipe(std::shared_ptr<platform::OutputPipe> pipe);
  // Waits for the thread.
  ~CThreadPipe();
  CThreadPipe(const CThreadPipe&) = delete;
  CThreadPipe& operator=(const CThreadPipe&) = delete;

  // Ends when a read fails or returns nothing (the write end was closed).
  void Join();
  std::thread::id Id() const { return id_; }

 private:
  void Run();
  std::shared_ptr<platform::OutputPipe> pipe_;
  std::thread thread_;
  std::thread::id id_;
};

}  // namespace velmora::engine
