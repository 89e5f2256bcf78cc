// CThreadCommand: runs one command line hidden on its own thread without making the
// caller wait (the finish page's test page). In debug mode the command line is
// reported first; a process that cannot be created is not reported.
#pragma once

#include <string>

namespace velmora::engine {

class CThreadCommand {
 public:
  // Starts the worker for `commandLine` and returns at once. The worker owns itself
  // and ends when the process has ended.
  static void Start(const std::string& commandLine);

  // The worker's body: COM for the thread, the hidden process (no standard handles),
  // the wait for its end. Runs on the calling thread (the worker and tests call it).
  static void Run(const std::string& commandLine);
};

}  // namespace velmora::engine
