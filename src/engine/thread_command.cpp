/*
 * Runs a command line hidden on a detached thread. Start copies the line into the thread's
 * closure, and Run wraps the process and its wait in COM setup.
 */
#include "engine/thread_command.h"

#include <thread>

#include "engine/engine_report.h"
#include "platform/platform.h"

namespace velmora::engine {

void CThreadCommand::Start(const std::string& commandLine) {
  std::thread([commandLine] { Run(commandLine); }).detach();
}

void CThreadCommand::Run(const std::string& commandLine) {
  platform::System& system = *platform::Current().system;
  bool com = system.InitializeCom();
  ReportDebug(base::kColorInfo, "%s", {commandLine});
  platform::Current().processes->RunHiddenAndWait(commandLine, nullptr);
  // COM is released only when this thread's initialization succeeded.
  if (com) system.UninitializeCom();
}

}  // namespace velmora::engine
