// CFormPrinterSearch: The search page: waits for USB printers and keeps the shared device list current.
// Layout "form_printer_search.xml".
#pragma once

#include "wizard/pages.h"
#include "wizard/usb_rescan.h"

namespace velmora::devices {

class CFormPrinterSearch : public wizard::CWizardPage, public wizard::CUsbRescan {
 public:
  CFormPrinterSearch() : wizard::CWizardPage("form_printer_search") {}
  void Init() override;
  // Empties the device list, scans once and starts the rescan timer.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTimer(const ui::Notify& notify) override;
  void StartRescanTimer(bool markChanged) override;
  void StopRescanTimer() override;
  void ScanPass() override;
};

}  // namespace velmora::devices
