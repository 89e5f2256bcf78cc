// CFormPrinterBluetooth: The Bluetooth page: the Bluetooth printers in range.
// Layout "form_printer_bluetooth.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::devices {

class CFormPrinterBluetooth : public wizard::CWizardPage {
 public:
  CFormPrinterBluetooth() : wizard::CWizardPage("form_printer_bluetooth") {}
  void Init() override;
  // Empties the list, starts the background Bluetooth search.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  // Message 1127 (sent by the search thread).
  bool OnWindowMessage(ui::Message& message) override;
};

}  // namespace velmora::devices
