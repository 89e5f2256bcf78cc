// CApp: the application object. Owns everything the pages and the engine share: the
// setup settings, the catalogue and profile documents, the current manufacturer
// profile and selection, the deletion lists, the loaded system modules and the
// command-line driver.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app_command.h"
#include "catalogue/catalogue.h"
#include "catalogue/driver_model.h"
#include "catalogue/profile.h"
#include "devices/printer_devices.h"
#include "engine/operation_state.h"
#include "platform/system.h"
#include "wizard/main_frame.h"
#include "wizard/wizard_state.h"


namespace velmora::app {

inline constexpr const char* kAppName = "Velmora";
inline constexpr const char* kInstanceName = "4C1D7A52-9B3E-4F08-A6D2-7E15C90B3F64";
inline constexpr const char* kCompanyKey = "QZNT";
inline constexpr const char* kSectionSetupMode = "SetupMode";

// The operation request and the documents it is looked up in are the base
// (engine/operation_state.h): pages and the command line fill them, the engine reads them.
class CApp : public engine::OperationState {
 public:
  CApp();
  virtual ~CApp();
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;

  // Start-up in its fixed order; false ends the process (exit code 0).
  virtual bool InitInstance();
  // Releases what InitInstance acquired, in its fixed order.
  virtual void ExitInstance();

  // Per-user profile: HKEY_CURRENT_USER\software\<company>\<application>\<section>
  // (base/settings.h; SetRegistryKey names the key in the process state). Keys are
  // created on first access; a missing value or one of another type gives the default.
  void SetRegistryKey(const std::string& company, const std::string& application);
  int32_t GetProfileInt(const std::string& section, const std::string& value, int32_t defaultValue);
  bool WriteProfileInt(const std::string& section, const std::string& value, int32_t number);
  std::string GetProfileString(const std::string& section, const std::string& value, const std::string& defaultValue);
  bool WriteProfileString(const std::string& section, const std::string& value, const std::string& text);
  bool GetProfileBinary(const std::string& section, const std::string& value, std::vector<uint8_t>& data);
  bool WriteProfileBinary(const std::string& section, const std::string& value, std::span<const uint8_t> data);

  // Reads the setup settings into the members, in the settings table's order.
  void ReadSetupSettings();

  // The members, in order.
  // The found printers (USB or Bluetooth) and the USB device channel.
  devices::CPrinterDevices printerDevices;
  // The main window; absent in command-line mode.
  std::unique_ptr<wizard::CMainFrame> mainFrame;
  std::string manufacturer;
  std::string upgradePrinter;
  std::string deletePrinter;
  int32_t ConfigTcpMonMethod = 1;
  platform::ModuleHandle winspoolModule = 0;
  platform::ModuleHandle setupApiModule = 0;
  platform::ModuleHandle cfgmgr32Module = 0;
  platform::ModuleHandle bthpropsModule = 0;
  CAppCommand command;

  // Makes the process state (base/process_state.h) match the member it mirrors,
  // the profile's name. Called after each change of the profile. (The main window
  // publishes its own handle there while it exists.)
  void PublishState();

  // What the wizard's pages share: views of the members above.
  wizard::WizardState& PageState() { return wizardState_; }

  // The registered wake-up message of the single-instance guard (0 before start).
  uint32_t WakeUpMessage() const { return wakeUpMessage_; }

 private:
  // COM, OLE and the single-instance guard; false when the start must end.
  bool StartToolkit();
  uint32_t wakeUpMessage_ = 0;
  wizard::WizardState wizardState_{*this, printerDevices, manufacturer, ConfigTcpMonMethod};
  std::unique_ptr<platform::NamedMutex> instanceMutex_;
  bool comStarted_ = false;
  bool oleStarted_ = false;
};

// The single application object of the run (created by the process entry).
CApp& TheApp();
// Makes `app` the application object (nullptr to clear); used by the entry and tests.
void SetTheApp(CApp* app);

// True when "SeLoadDriverPrivilege" is enabled in the process token.
bool EnableLoadDriverPrivilege();

}  // namespace velmora::app
