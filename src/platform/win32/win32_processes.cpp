#include "platform/win32/win32_api.h"

#include "platform/errors.h"
#include "platform/win32/win32_processes.h"

namespace velmora::platform::win32 {

ProcessOutcome Win32Processes::RunHiddenAndWait(const std::string& commandLine, OutputPipe* output) {
  // The output-capture pipe is not connected yet: the child's standard handles are
  // not redirected, whatever `output` says.
  (void)output;
  ProcessOutcome outcome;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  std::wstring line = Wide(commandLine);  // CreateProcessW may write into the command line
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    outcome.error = LastErrorOr(kErrorFileNotFound);
    return outcome;
  }
  ::CloseHandle(info.hThread);
  if (::WaitForSingleObject(info.hProcess, INFINITE) == WAIT_FAILED) {
    outcome.error = LastErrorOr(kErrorInvalidHandle);
  } else {
    DWORD code = 0;
    if (::GetExitCodeProcess(info.hProcess, &code)) {
      outcome.ran = true;
      outcome.exitCode = code;
    } else {
      outcome.error = LastErrorOr(kErrorInvalidHandle);
    }
  }
  ::CloseHandle(info.hProcess);
  return outcome;
}

}  // namespace velmora::platform::win32
