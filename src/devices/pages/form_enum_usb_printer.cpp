/*
 * Minimal page bodies: entering only selects the page, scanning and clicks do nothing, and no
 * window message is handled.
 */
#include "devices/pages/form_enum_usb_printer.h"

namespace velmora::devices {

void CFormEnumUsbPrinter::Init() {}

void CFormEnumUsbPrinter::Enter() {
  SelectSelf();
}

void CFormEnumUsbPrinter::Scan() {}

void CFormEnumUsbPrinter::OnClick(const ui::Notify&) {}

bool CFormEnumUsbPrinter::OnWindowMessage(ui::Message&) {
  return false;
}

}  // namespace velmora::devices
