/*
 * Start page: Enter, given a frame, has it check the spooler first, then selects the page.
 */
#include "wizard/form_main.h"

#include "wizard/main_frame.h"

namespace velmora::wizard {

void CFormMain::Init() {}

void CFormMain::Enter() {
  if (Frame() == nullptr) return;
  Frame()->CheckSpooler();
  SelectSelf();
}

void CFormMain::OnClick(const ui::Notify&) {}

void CFormMain::OnSelectChanged(const ui::Notify&) {}

void CFormMain::Next() {}

}  // namespace velmora::wizard
