// Win32Processes: hidden child processes (CreateProcess with inherited handles and
// SW_HIDE, WaitForSingleObject, GetExitCodeProcess) and the output-capture pipe
// (CreatePipe with inheritable handles; children get it through STARTF_USESTDHANDLES).
#pragma once

#include "platform/processes.h"

namespace velmora::platform::win32 {

class Win32Processes : public Processes {
 public:
  ProcessOutcome RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) override;
  std::unique_ptr<OutputPipe> CreateOutputPipe(uint32_t& error) override;
};

}  // namespace velmora::platform::win32
