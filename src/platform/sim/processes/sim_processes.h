// SimProcesses: child processes on the machine (registered tools) and the capture pipe.
#pragma once

#include <memory>

#include "platform/processes.h"

namespace velmora::sim {

class Core;

class SimProcesses : public platform::Processes {
 public:
  explicit SimProcesses(Core& core) : core_(core) {}
  platform::ProcessOutcome RunHiddenAndWait(const std::string& commandLine, platform::OutputPipe* output) override;
  std::unique_ptr<platform::OutputPipe> CreateOutputPipe(uint32_t& error) override;

 private:
  Core& core_;
};

}  // namespace velmora::sim
