/*
 * Implements the custom model page for parallel, serial and custom ports; entering it selects the
 * page through SelectSelf.
 */
#include "wizard/form_custom_printer_mode.h"

namespace velmora::wizard {

void CFormCustomPrinterMode::Init() {}

void CFormCustomPrinterMode::Fill() {}

void CFormCustomPrinterMode::Enter() {
  SelectSelf();
}

void CFormCustomPrinterMode::OnClick(const ui::Notify&) {}

void CFormCustomPrinterMode::OnTextChanged(const ui::Notify&) {}

}  // namespace velmora::wizard
