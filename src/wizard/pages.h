// The wizard's 25 pages in registration order. Each page is a toolkit form built
// from the layout named after it ("form_main" from "form_main.xml") inside the main
// window's page container "tab_main". Until a page gets its own work its class is
// an empty form whose entering operation only selects it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window.h"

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

 private:
  friend class CMainFrame;
  std::string pageName_;
  CMainFrame* frame_ = nullptr;
};

// Entering the start page repeats the spooler check.
class CFormMain : public CWizardPage {
 public:
  CFormMain() : CWizardPage("form_main") {}
  void Enter() override;
};
class CFormPrinterPort : public CWizardPage {
 public:
  CFormPrinterPort() : CWizardPage("form_printer_port") {}
};
class CFormCustomPrinterMode : public CWizardPage {
 public:
  CFormCustomPrinterMode() : CWizardPage("form_custom_printer_mode") {}
};
class CFormCustomPort : public CWizardPage {
 public:
  CFormCustomPort() : CWizardPage("form_custom_port") {}
};
class CFormPrinterSearch : public CWizardPage {
 public:
  CFormPrinterSearch() : CWizardPage("form_printer_search") {}
};
class CFormPrinterMode : public CWizardPage {
 public:
  CFormPrinterMode() : CWizardPage("form_printer_mode") {}
};
class CFormPrinterMode2 : public CWizardPage {
 public:
  CFormPrinterMode2() : CWizardPage("form_printer_mode2") {}
};
class CFormPrinterBluetooth : public CWizardPage {
 public:
  CFormPrinterBluetooth() : CWizardPage("form_printer_bluetooth") {}
};
class CFormPrinterDriver : public CWizardPage {
 public:
  CFormPrinterDriver() : CWizardPage("form_printer_driver") {}
};
class CFormPrinterManufacturer : public CWizardPage {
 public:
  CFormPrinterManufacturer() : CWizardPage("form_printer_manufacturer") {}
};
class CFormPrinterName : public CWizardPage {
 public:
  CFormPrinterName() : CWizardPage("form_printer_name") {}
};
class CFormSetupPrepare : public CWizardPage {
 public:
  CFormSetupPrepare() : CWizardPage("form_setup_prepare") {}
};
class CFormSetupEnd : public CWizardPage {
 public:
  CFormSetupEnd() : CWizardPage("form_setup_end") {}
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
class CFormEnumUsbPrinter : public CWizardPage {
 public:
  CFormEnumUsbPrinter() : CWizardPage("form_enum_usb_printer") {}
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
// One object of every page class, in registration order.
std::vector<std::unique_ptr<CWizardPage>> CreatePages();

}  // namespace velmora::wizard
