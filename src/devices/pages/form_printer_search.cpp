#include "devices/pages/form_printer_search.h"

namespace velmora::devices {

void CFormPrinterSearch::Init() {}

void CFormPrinterSearch::Enter() {
  SelectSelf();
}

void CFormPrinterSearch::OnClick(const ui::Notify&) {}

void CFormPrinterSearch::OnTimer(const ui::Notify&) {}

void CFormPrinterSearch::StartRescanTimer(bool) {}

void CFormPrinterSearch::StopRescanTimer() {}

void CFormPrinterSearch::ScanPass() {}

}  // namespace velmora::devices
