/*
 * Implements the network model page's handlers; entering the page selects it through SelectSelf.
 */
#include "wizard/form_printer_mode2.h"

namespace velmora::wizard {

void CFormPrinterMode2::Init() {}

void CFormPrinterMode2::Fill() {}

void CFormPrinterMode2::Enter() {
  SelectSelf();
}

void CFormPrinterMode2::OnClick(const ui::Notify&) {}

void CFormPrinterMode2::OnTextChanged(const ui::Notify&) {}

}  // namespace velmora::wizard
