#include "app/process_entry.h"

#include <vector>

#include "app/app.h"
#include "app/my_log.h"
#include "app/switches.h"
#include "platform/platform.h"

namespace velmora::app {

int ProcessEntry(const std::string& argumentText) {
  Switches& sw = TheSwitches();
  // The switches are zero at process start.
  sw.debugMode = 0;
  sw.commandLineMode = 0;
  sw.noPackage = 0;
  sw.operationSuccess = 0;
  // The arguments by the shell's standard splitting; an empty text gives the
  // program's own path.
  std::vector<std::string> args = platform::Current().system->SplitCommandLine(argumentText);
  for (const std::string& arg : args) {
    if (arg.find("-debug") != std::string::npos || arg.find("/debug") != std::string::npos) {
      sw.debugMode = 1;
    } else if (arg.find("-nopkg") != std::string::npos || arg.find("/nopkg") != std::string::npos) {
      sw.noPackage = 1;
    }
    if (CAppCommand::IsCommandLineArgument(arg)) sw.commandLineMode = 1;
  }

  CApp app;
  SetTheApp(&app);
  if (sw.commandLineMode) app.command.Parse(args);

  int exitCode = 0;
  if (app.InitInstance()) {
    // Wizard mode would run the window's message loop here.
    app.ExitInstance();
    if (sw.commandLineMode) {
      app.command.PrintResult();
      exitCode = app.command.resultCode;
    }
  } else if (sw.commandLineMode && app.command.resultCode != 0) {
    app.command.PrintResult();
    exitCode = app.command.resultCode;
  }
  // The process ends: the log writer stops with it.
  CMyLog::Instance().Shutdown();
  SetTheApp(nullptr);
  return exitCode;
}

}  // namespace velmora::app
