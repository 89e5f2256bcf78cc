// CFormEnumUsbPrinter: The USB printer list: the plugged-in printer whose network is to be configured.
// Layout "form_enum_usb_printer.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::devices {

class CFormEnumUsbPrinter : public wizard::CWizardPage {
 public:
  CFormEnumUsbPrinter() : wizard::CWizardPage("form_enum_usb_printer") {}
  void Init() override;
  // Scans, then shows the page.
  void Enter() override;
  // Lists the plugged-in printers of the chosen model.
  void Scan();
  void OnClick(const ui::Notify& notify) override;
  // The device-change message rescans.
  bool OnWindowMessage(ui::Message& message) override;
};

}  // namespace velmora::devices
