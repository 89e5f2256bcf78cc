#include "wizard/pages.h"

#include "wizard/main_frame.h"

namespace velmora::wizard {

void CWizardPage::Enter() {
  if (frame_ != nullptr) frame_->SelectPage(pageName_);
}

void CFormMain::Enter() {
  if (Frame() == nullptr) return;
  Frame()->CheckSpooler();
  Frame()->SelectPage(PageName());
}

const std::vector<std::string_view>& PageNames() {
  static const std::vector<std::string_view> names = {
      "form_main",
      "form_printer_port",
      "form_custom_printer_mode",
      "form_custom_port",
      "form_printer_search",
      "form_printer_mode",
      "form_printer_mode2",
      "form_printer_bluetooth",
      "form_printer_driver",
      "form_printer_manufacturer",
      "form_printer_name",
      "form_setup_prepare",
      "form_setup_end",
      "form_delete_printer",
      "form_delete_driver",
      "form_delete_prepare",
      "form_update_driver",
      "form_update_prepare",
      "form_printer_tcpmon",
      "form_printer_udp",
      "form_enum_usb_printer",
      "form_config_network",
      "form_printer_tcpmon_config_from_usb_prepare1",
      "form_printer_tcpmon_config_from_usb_prepare2",
      "form_printer_tcpmon_special_ip",
  };
  return names;
}

std::vector<std::unique_ptr<CWizardPage>> CreatePages() {
  std::vector<std::unique_ptr<CWizardPage>> pages;
  pages.push_back(std::make_unique<CFormMain>());
  pages.push_back(std::make_unique<CFormPrinterPort>());
  pages.push_back(std::make_unique<CFormCustomPrinterMode>());
  pages.push_back(std::make_unique<CFormCustomPort>());
  pages.push_back(std::make_unique<CFormPrinterSearch>());
  pages.push_back(std::make_unique<CFormPrinterMode>());
  pages.push_back(std::make_unique<CFormPrinterMode2>());
  pages.push_back(std::make_unique<CFormPrinterBluetooth>());
  pages.push_back(std::make_unique<CFormPrinterDriver>());
  pages.push_back(std::make_unique<CFormPrinterManufacturer>());
  pages.push_back(std::make_unique<CFormPrinterName>());
  pages.push_back(std::make_unique<CFormSetupPrepare>());
  pages.push_back(std::make_unique<CFormSetupEnd>());
  pages.push_back(std::make_unique<CFormDeletePrinter>());
  pages.push_back(std::make_unique<CFormDeleteDriver>());
  pages.push_back(std::make_unique<CFormDeletePrepare>());
  pages.push_back(std::make_unique<CFormUpdateDriver>());
  pages.push_back(std::make_unique<CFormUpdatePrepare>());
  pages.push_back(std::make_unique<CFormPrinterTcpMon>());
  pages.push_back(std::make_unique<CFormPrinterUdp>());
  pages.push_back(std::make_unique<CFormEnumUsbPrinter>());
  pages.push_back(std::make_unique<CFormConfigNetwork>());
  pages.push_back(std::make_unique<CFormPrinterTcpMonConfigFromUsbPrepare1>());
  pages.push_back(std::make_unique<CFormPrinterTcpMonConfigFromUsbPrepare2>());
  pages.push_back(std::make_unique<CFormPrinterTcpMonSpecialIp>());
  return pages;
}

}  // namespace velmora::wizard
