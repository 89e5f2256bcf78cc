// The wizard's 25 pages in registration order. Each page is a toolkit form built
// from the layout named after it ("form_main" from "form_main.xml") inside the main
// window's page container "tab_main". The pages of the setup road have their own file
// pairs (form_main.h, ...; the device pages in devices/pages/); the pages whose work
// comes later are plain pages here whose entering operation only selects them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window.h"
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

  CMainFrame* Frame() const { return frame_; }
  // The shared wizard state (the main window's).
  WizardState& State() const;

 protected:
  // Makes this page the visible one.
  void SelectSelf();
  // Enters the named page (its entering operation); false when there is none.
  bool EnterPage(std::string_view pageName);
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

class CFormDeletePrinter : public CWizardPage {
 public:
  CFormDeletePrinter() : CWizardPage("form_delete_printer") {}
};
class CFormDeleteDriver : public CWizardPage {
 public:
  CFormDeleteDriver() : CWizardPage("form_delete_driver") {}
};
class CFormDeletePrepare : public CWizardPage {
 public:
  CFormDeletePrepare() : CWizardPage("form_delete_prepare") {}
};
class CFormUpdateDriver : public CWizardPage {
 public:
  CFormUpdateDriver() : CWizardPage("form_update_driver") {}
};
class CFormUpdatePrepare : public CWizardPage {
 public:
  CFormUpdatePrepare() : CWizardPage("form_update_prepare") {}
};
class CFormPrinterTcpMon : public CWizardPage {
 public:
  CFormPrinterTcpMon() : CWizardPage("form_printer_tcpmon") {}
};
class CFormPrinterUdp : public CWizardPage {
 public:
  CFormPrinterUdp() : CWizardPage("form_printer_udp") {}
};
class CFormConfigNetwork : public CWizardPage {
 public:
  CFormConfigNetwork() : CWizardPage("form_config_network") {}
};
class CFormPrinterTcpMonConfigFromUsbPrepare1 : public CWizardPage {
 public:
  CFormPrinterTcpMonConfigFromUsbPrepare1() : CWizardPage("form_printer_tcpmon_config_from_usb_prepare1") {}
};
class CFormPrinterTcpMonConfigFromUsbPrepare2 : public CWizardPage {
 public:
  CFormPrinterTcpMonConfigFromUsbPrepare2() : CWizardPage("form_printer_tcpmon_config_from_usb_prepare2") {}
};
class CFormPrinterTcpMonSpecialIp : public CWizardPage {
 public:
  CFormPrinterTcpMonSpecialIp() : CWizardPage("form_printer_tcpmon_special_ip") {}
};

// The page names of the table, in registration order.
const std::vector<std::string_view>& PageNames();
// Makes the page of a name, or null when the factory does not know it. The pages of
// other folders (devices/pages) come in through such a factory, given to the main
// window by the application.
using PageFactory = std::function<std::unique_ptr<CWizardPage>(std::string_view pageName)>;
// One object of every page, in registration order: `extra` is asked first, then the
// wizard's own pages; a name neither knows gets a plain page.
std::vector<std::unique_ptr<CWizardPage>> CreatePages(const PageFactory& extra = {});

}  // namespace velmora::wizard
