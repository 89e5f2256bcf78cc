/*
 * Minimal page bodies: entering only selects the page, clicks do nothing and no window message is
 * claimed.
 */
#include "devices/pages/form_printer_bluetooth.h"

namespace velmora::devices {

void CFormPrinterBluetooth::Init() {}

void CFormPrinterBluetooth::Enter() {
  SelectSelf();
}

void CFormPrinterBluetooth::OnClick(const ui::Notify&) {}

bool CFormPrinterBluetooth::OnWindowMessage(ui::Message&) {
  return false;
}

}  // namespace velmora::devices
