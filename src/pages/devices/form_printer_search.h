// CFormPrinterSearch: the search page. It waits for USB printers and keeps the shared
// device list current: entering it empties the list, scans once and starts the 500 ms
// rescan timer on its loading picture; each tick scans again and moves between this
// page and the found-device page (USB and Bluetooth adapter kinds) or refills the
// custom model page (custom kind). The port page starts the same timer for the
// parallel/serial and custom kinds without showing this page.
// Layout "form_printer_search.xml".
#pragma once

#include <cstdint>

#include "devices/usb_printers.h"
#include "ui/controls/controls.h"
#include "wizard/wizard_page.h"
#include "wizard/usb_rescan.h"

namespace velmora::pages {

// The rescan timer: id and period, set on the loading picture.
inline constexpr uint32_t kRescanTimerId = 500;
inline constexpr uint32_t kRescanPeriodMs = 500;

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
  bool RescanTimerRunning() const { return timerRunning_; }

 private:
  // What the USB walk matches against: the catalogue, the current manufacturer and
  // port kind.
  devices::UsbScanContext ScanContext() const;

  ui::AnimPicture* loading_ = nullptr;
  bool timerRunning_ = false;
};

}  // namespace velmora::pages
