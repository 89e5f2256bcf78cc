// CWizardPage: the base of every wizard page. A page is a toolkit form built from the
// layout named after it ("form_main" from "form_main.xml") inside the main window's
// page container "tab_main". The pages themselves live in src/pages/, one folder per
// road; the main window knows them by name only (wizard/page_table.h).
#pragma once

#include <string>
#include <string_view>

#include "ui/window.h"
#include "wizard/route_table.h"
#include "wizard/wizard_state.h"

namespace velmora::wizard {

class CMainFrame;

class CWizardPage : public ui::Form {
 public:
  explicit CWizardPage(std::string_view pageName) : pageName_(pageName) {}
  // The item name in "tab_main", which is also the layout file without ".xml".
  const std::string& PageName() const { return pageName_; }
  std::string LayoutFile() const { return pageName_ + ".xml"; }
  // Fills the page and selects it.
  virtual void Enter();
  // The device list (the state's found printers) has changed: a page that shows it
  // refreshes what it shows.
  virtual void OnDeviceListChanged() {}

  CMainFrame* Frame() const { return frame_; }
  // Whether this page is the visible one.
  bool IsShown() const;
  // The shared wizard state (the main window's).
  WizardState& State() const;

 protected:
  // Makes this page the visible one.
  void SelectSelf();
  // Follows this page's move through the route table (CMainFrame::Follow).
  bool Go(Move move);
  // Every Cancel: closes the main window with code 2.
  void CloseWizard();
  // The named control of the main window, as the type asked for (null when missing
  // or of another type).
  template <typename T>
  T* Find(std::string_view name) const {
    ui::Window* w = GetWindow();
    return w != nullptr ? w->Find<T>(name) : nullptr;
  }

 private:
  friend class CMainFrame;
  std::string pageName_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace velmora::wizard
