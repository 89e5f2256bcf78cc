#include "app/process_entry.h"

#include <memory>
#include <vector>

#include "app/app.h"
#include "app/bluetooth_steps.h"
#include "base/my_log.h"
#include "base/switches.h"
#include "catalogue/package.h"
#include "platform/platform.h"
#include "ui/toolkit.h"
#include "wizard/main_frame.h"

namespace velmora::app {
namespace {

UiBackendFactory& BackendFactory() {
  static UiBackendFactory factory;
  return factory;
}

// The toolkit of a wizard run when the entry makes it: the backend of the build,
// reading layouts, language files and images from the embedded package.
struct UiSetup {
  std::unique_ptr<ui::Backend> backend;
  std::unique_ptr<ui::Toolkit> toolkit;
};

UiSetup StartUi() {
  UiSetup ui;
  if (ui::Toolkit::Current() != nullptr || !BackendFactory()) return ui;
  ui.backend = BackendFactory()();
  if (!ui.backend) return ui;
  ui.toolkit = std::make_unique<ui::Toolkit>(*ui.backend);
  ui.toolkit->SetResourceSource(std::make_shared<ui::FunctionResourceSource>(
      [](const std::string& path, std::vector<uint8_t>& out) {
        return catalogue::ThePackage().Read(path, out) == catalogue::PackageStatus::kOk;
      }));
  return ui;
}

}  // namespace

void SetUiBackendFactory(UiBackendFactory factory) { BackendFactory() = std::move(factory); }

int ProcessEntry(const std::string& argumentText) {
  base::Switches& sw = base::TheSwitches();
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

  // The window toolkit reads its resources from the embedded package. It outlives the
  // application object, which destroys the main window.
  UiSetup ui;
  if (!sw.commandLineMode) ui = StartUi();

  CApp app;
  SetTheApp(&app);
  // The Bluetooth install route's steps: the devices' pairing and COM port look-up, the
  // PIN dialog over the main window.
  CBluetoothInstallSteps bluetoothSteps([&app]() -> ui::Window* { return app.mainFrame.get(); });
  engine::SetBluetoothSteps(&bluetoothSteps);
  if (sw.commandLineMode) app.command.Parse(args);

  int exitCode = 0;
  if (app.InitInstance()) {
    // Wizard mode: the toolkit's message loop runs until the main window ends it.
    if (!sw.commandLineMode && app.mainFrame) {
      if (ui::Toolkit* toolkit = ui::Toolkit::Current()) toolkit->Run();
    }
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
  base::CMyLog::Instance().Shutdown();
  engine::SetBluetoothSteps(nullptr);
  SetTheApp(nullptr);
  return exitCode;
}

}  // namespace velmora::app
