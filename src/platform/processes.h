// Processes port: hidden child processes with an exit code.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

// Where a child's standard output and standard error go. The output-capture pipe
// implements this; null means the child inherits nothing.
class OutputPipe;

struct ProcessOutcome {
  bool ran = false;       // started and its exit code obtained
  uint32_t exitCode = 0;  // when ran
  uint32_t error = 0;     // Win32 error when not ran
};

class Processes {
 public:
  virtual ~Processes() = default;
  // CreateProcess(command line, inherit handles, hidden window, standard output and
  // error to `output` when given), wait without a time limit, read the exit code.
  virtual ProcessOutcome RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) = 0;
};

}  // namespace velmora::platform
