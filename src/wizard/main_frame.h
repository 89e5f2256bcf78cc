// CMainFrame: the wizard's one top-level window. Built from "MainFrame.xml" (window
// class "MainFrame"): a title bar with the logo, the version and debug labels and the
// tool buttons, and the page container "tab_main" that holds one child layout per
// page. The pages are created at construction in the order of the page table and
// registered with the window in that order, which is also the order in which they
// see notifications and window messages.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/window.h"
#include "wizard/page_table.h"
#include "wizard/route_table.h"
#include "wizard/usb_rescan.h"
#include "wizard/wizard_state.h"

namespace velmora::wizard {

inline constexpr std::string_view kMainFrameLayout = "MainFrame.xml";
inline constexpr std::string_view kPageContainer = "tab_main";
// The Windows text of the spooler check's message box (translated before use).
inline constexpr std::string_view kSpoolerFailedFormat = "打开服务: Spooler 失败. 错误码: %d. 错误描述: %s.";

class CMainFrame : public ui::Window {
 public:
  // `state` is what the pages share (its catalogue gives the version label);
  // `wakeUpMessage` is the single-instance message that brings the window to the front
  // (0: none); `pageFactories` make the pages of the roads (src/pages/), asked in order.
  explicit CMainFrame(WizardState& state, uint32_t wakeUpMessage = 0,
                      const std::vector<PageFactory>& pageFactories = {});
  ~CMainFrame() override;

  // Builds and realises the window from "MainFrame.xml" (hidden).
  bool Create();

  // Makes the named child of "tab_main" the visible page (names ignore case).
  bool SelectPage(std::string_view pageName);
  // The name of the visible page ("" before creation).
  std::string CurrentPage() const;
  // Posts the close message with code 2: the application ends.
  void CloseWithCode2() { Close(2); }

  const std::vector<std::unique_ptr<CWizardPage>>& Pages() const { return pages_; }
  const catalogue::Catalogue& Catalogue() const { return state_.op.catalogue; }
  WizardState& State() const { return state_; }
  // What the route table's conditions read of the shared state.
  RouteFacts Facts() const;
  // The row the page's move takes now (null: the table has none).
  const Route* RouteFrom(std::string_view pageName, Move move) const;
  // Follows the page's move: enters (or shows) the page the route table names; false
  // when it names none or keeps the page.
  bool Follow(std::string_view pageName, Move move);
  // Tells every page that the device list has changed.
  void DeviceListChanged();
  // The search page's rescan timer (null when no page offers it).
  CUsbRescan* UsbRescan() const;
  CWizardPage* Page(std::string_view pageName) const;
  template <typename T>
  T* Page() const {
    for (const auto& p : pages_)
      if (auto* t = dynamic_cast<T*>(p.get())) return t;
    return nullptr;
  }

  // Opens the spooler service and starts it when it does not run; a failure shows
  // one message box with the error code and its system text.
  void CheckSpooler();
  // Debug label, the log, and the debug-only controls of the pages.
  void ApplyDebugMode();
  // Ctrl+F9.
  void ToggleDebugMode();

  // What a title-bar tool button opens ("windowlangbtn", "windowaboutbtn",
  // "windowdeviceinfobtn", "windowcontrolpanebtn", "windowdriverpackagebtn"): the
  // components that own those dialogs plug their opener in here. A tool button is
  // shown exactly while it has an action (a button that would open nothing is hidden).
  using TitleAction = std::function<void(CMainFrame&)>;
  void SetTitleButtonAction(std::string_view buttonName, TitleAction action);

 protected:
  void OnInit() override;
  void OnNotify(const ui::Notify& notify) override;
  bool MessageFilter(ui::Message& message) override;
  void OnFinalMessage() override;

 private:
  void ShowLogo();
  void ApplyTitleButtons();

  WizardState& state_;
  std::vector<std::unique_ptr<CWizardPage>> pages_;
  ui::Label* versionLabel_ = nullptr;
  ui::TabLayout* tabMain_ = nullptr;
  std::map<std::string, TitleAction> titleActions_;  // upper-cased button name
};

}  // namespace velmora::wizard
