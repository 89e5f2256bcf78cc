/*
 * Implements the Bluetooth model page's handlers; entering the page selects it through SelectSelf.
 */
#include "wizard/form_printer_driver.h"

namespace velmora::wizard {

void CFormPrinterDriver::Init() {}

void CFormPrinterDriver::Fill() {}

void CFormPrinterDriver::Enter() {
  SelectSelf();
}

void CFormPrinterDriver::OnClick(const ui::Notify&) {}

void CFormPrinterDriver::OnTextChanged(const ui::Notify&) {}

}  // namespace velmora::wizard
