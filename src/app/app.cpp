#include "app/app.h"

#include "base/my_log.h"
#include "base/process_state.h"
#include "base/settings.h"
#include "base/switches.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "ui/toolkit.h"
#include "pages/devices/device_pages.h"
#include "pages/setup/setup_pages.h"
#include "wizard/main_frame.h"
#include "wizard/views/msg_wnd2.h"
#include "wizard/views/tree_controls.h"
#include "wizard/language.h"

namespace velmora::app {
namespace {

CApp* g_app = nullptr;

using platform::Current;

}  // namespace

CApp& TheApp() { return *g_app; }
void SetTheApp(CApp* app) { g_app = app; }

CApp::CApp() = default;
CApp::~CApp() = default;

void CApp::SetRegistryKey(const std::string& company, const std::string& application) {
  base::ProcessState& state = base::TheProcessState();
  state.company = company;
  state.application = application;
}

int32_t CApp::GetProfileInt(const std::string& section, const std::string& value, int32_t defaultValue) {
  return base::GetProfileInt(section, value, defaultValue);
}
bool CApp::WriteProfileInt(const std::string& section, const std::string& value, int32_t number) {
  return base::WriteProfileInt(section, value, number);
}
std::string CApp::GetProfileString(const std::string& section, const std::string& value, const std::string& defaultValue) {
  return base::GetProfileString(section, value, defaultValue);
}
bool CApp::WriteProfileString(const std::string& section, const std::string& value, const std::string& text) {
  return base::WriteProfileString(section, value, text);
}
bool CApp::GetProfileBinary(const std::string& section, const std::string& value, std::vector<uint8_t>& data) {
  return base::GetProfileBinary(section, value, data);
}
bool CApp::WriteProfileBinary(const std::string& section, const std::string& value, std::span<const uint8_t> data) {
  return base::WriteProfileBinary(section, value, data);
}

void CApp::PublishState() { base::TheProcessState().profileName = profile.Name; }

bool EnableLoadDriverPrivilege() { return Current().system->EnablePrivilege("SeLoadDriverPrivilege") == platform::kOk; }

void CApp::ReadSetupSettings() {
  SetupMode = GetProfileInt(kSectionSetupMode, "SetupMode", 0);
  SetupPortType = GetProfileInt(kSectionSetupMode, "SetupPortType", 0);
  selection.modelName = GetProfileString(kSectionSetupMode, "SetupPrinter", "");
  manufacturer = GetProfileString(kSectionSetupMode, "Manufacturer", "");
  upgradePrinter = GetProfileString(kSectionSetupMode, "UpgradePrinter", "");
  deletePrinter = GetProfileString(kSectionSetupMode, "DeletePrinter", "");
  ConfigTcpMonMethod = GetProfileInt(kSectionSetupMode, "ConfigTcpMonMethod", 1);
}

bool CApp::StartToolkit() {
  platform::System& sys = *Current().system;
  comStarted_ = sys.InitializeCom();
  if (!comStarted_) return false;
  oleStarted_ = sys.InitializeOle();
  if (!oleStarted_) return false;
  wakeUpMessage_ = sys.RegisterWindowMessage(kInstanceName);
  bool existed = false;
  uint32_t error = 0;
  instanceMutex_ = sys.CreateNamedMutex(kInstanceName, existed, error);
  if (existed) {
    instanceMutex_.reset();
    // A second start in command-line mode must not pass for a successful command:
    // the entry prints the result of a command that was not carried out.
    if (base::TheSwitches().commandLineMode) {
      command.resultCode = kResultNotCarriedOut;
      Current().console->WriteError("Another Velmora instance is running; the command was not carried out.\n");
    } else {
      sys.BroadcastToApplications(wakeUpMessage_);
    }
    return false;
  }
  return true;
}

bool CApp::InitInstance() {
  platform::Platform& p = Current();
  // 1. Toolkit start and the single-instance guard.
  if (!StartToolkit()) return false;
  // 2. The rich-edit library is loaded by the Windows backend of the toolkit when it
  // realises a rich edit. 3. The custom control types: the message view, the shell
  // tree and the device tree.
  ui::Toolkit* toolkit = ui::Toolkit::Current();
  if (toolkit != nullptr) {
    wizard::RegisterMessageView(*toolkit);
    wizard::RegisterTreeControls(*toolkit);
  }
  // 5. Winsock 2.2.
  if (p.system->StartWinsock() != platform::kOk) {
    p.system->MessageBox(0, "Incorrect version of WS2_32.dll found", "Error", platform::kMbOk);
    p.system->CleanupWinsock();
  }
  // 6. The load-driver privilege; its result does not matter here.
  EnableLoadDriverPrivilege();
  // 7-8. The setup settings.
  SetRegistryKey(kCompanyKey, kAppName);
  ReadSetupSettings();
  // 9. The catalogue, the profile document and the initial profile.
  catalogue::LoadXmlResource(platform::kResourceCatalogue, catalogue);
  catalogue::LoadXmlResource(platform::kResourceProfile, profileDocument);
  profile = catalogue::InitialProfile(catalogue);
  PublishState();
  // 10. The log in debug mode.
  if (base::TheSwitches().debugMode) {
    base::CMyLog::Instance().Start(p.files->ModulePath(), kAppName);
    base::CMyLog::Instance().Write("Run Velmora application");
  }
  // 11. The user-interface language.
  wizard::ChooseStartupLanguage();
  // 12. Optional system modules.
  winspoolModule = p.system->LoadModule("WinSpool.drv");
  setupApiModule = p.system->LoadModule("SetupAPI.dll");
  cfgmgr32Module = p.system->LoadModule("Cfgmgr32.dll");
  bthpropsModule = p.system->LoadModule("bthprops.cpl");
  // 13. Command-line mode runs its command here.
  if (base::TheSwitches().commandLineMode) {
    command.Run();
    return true;
  }
  // 14. The main window: built from its layout, titled, centred and shown.
  if (toolkit == nullptr) {
    p.console->WriteError(
        "This build has no window toolkit backend; use the command line (velmora -help).\n");
    return false;
  }
  mainFrame = std::make_unique<wizard::CMainFrame>(
      wizardState_, wakeUpMessage_, std::vector<wizard::PageFactory>{pages::CreateSetupPage, pages::CreateDevicePage});
  if (!mainFrame->Create()) {
    p.console->WriteError("The main window cannot be created: " + mainFrame->LastError() + "\n");
    mainFrame.reset();
    return false;
  }
  mainFrame->SetTitle(kAppName);
  mainFrame->CenterWindow();
  mainFrame->Show();
  return true;
}

void CApp::ExitInstance() {
  platform::System& sys = *Current().system;
  for (platform::ModuleHandle* m : {&winspoolModule, &setupApiModule, &cfgmgr32Module, &bthpropsModule}) {
    if (*m) {
      sys.FreeModule(*m);
      *m = 0;
    }
  }
  sys.CleanupWinsock();
  mainFrame.reset();
  wizard::UnregisterMessageView();
  instanceMutex_.reset();
  if (oleStarted_) sys.UninitializeOle();
  if (comStarted_) sys.UninitializeCom();
  oleStarted_ = comStarted_ = false;
}

}  // namespace velmora::app
