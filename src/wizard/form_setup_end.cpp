/*
 * Finish page: entering it only selects it, and initialisation and clicks do nothing.
 */
#include "wizard/form_setup_end.h"

namespace velmora::wizard {

void CFormSetupEnd::Init() {}

void CFormSetupEnd::Enter() {
  SelectSelf();
}

void CFormSetupEnd::OnClick(const ui::Notify&) {}

}  // namespace velmora::wizard
