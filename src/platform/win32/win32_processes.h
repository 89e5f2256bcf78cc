// Win32Processes: hidden child processes (CreateProcess with inherited handles and
// SW_HIDE, WaitForSingleObject, GetExitCodeProcess).
#pragma once

#include "platform/processes.h"

namespace velmora::platform::win32 {

class Win32Processes : public Processes {
 public:
  ProcessOutcome RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) override;
};

}  // namespace velmora::platform::win32
