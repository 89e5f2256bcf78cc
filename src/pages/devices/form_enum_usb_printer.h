// CFormEnumUsbPrinter: the USB printer list, from which the user picks the plugged-in
// printer (of the model already chosen) whose network is to be configured. It scans
// with a device list of its own, not the shared one; the system's device-change
// message rescans. Next hands the chosen printer's device interface path on to the
// network configuration page (which reads it with ChosenDevicePath()).
// Layout "form_enum_usb_printer.xml".
#pragma once

#include <string>

#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

inline constexpr const char* kEnumUsbPrinterGrid = "grid_printer_form_config_network_from_usb";

class CFormEnumUsbPrinter : public wizard::CWizardPage {
 public:
  CFormEnumUsbPrinter() : wizard::CWizardPage("form_enum_usb_printer") {}
  void Init() override;
  // Scans, then shows the page.
  void Enter() override;
  // Lists the plugged-in printers of the chosen model: one row per device, row data
  // the device interface path, columns model and port; the last row added is the
  // selected one.
  void Scan();
  void OnClick(const ui::Notify& notify) override;
  // The device-change message rescans while the page is shown (and is left for the
  // others to see).
  bool OnWindowMessage(ui::Message& message) override;

  // The device interface path Next handed on ("" before).
  const std::string& ChosenDevicePath() const { return chosenDevicePath_; }

 private:
  void Next();

  ui::Grid* grid_ = nullptr;
  std::string chosenDevicePath_;
};

}  // namespace velmora::pages
