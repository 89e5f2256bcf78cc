/*
 * Implements the page base's calls into the main window that holds it. Enter, IsShown, SelectSelf,
 * Go and CloseWizard do nothing or return false while no main window has set frame_. IsShown
 * compares page names ignoring case.
 */
#include "wizard/wizard_page.h"

#include "common/text.h"
#include "wizard/main_frame.h"

namespace velmora::wizard {

void CWizardPage::Enter() { SelectSelf(); }

WizardState& CWizardPage::State() const { return frame_->State(); }

bool CWizardPage::IsShown() const {
  return frame_ != nullptr && text::EqualsNoCase(frame_->CurrentPage(), pageName_);
}

void CWizardPage::SelectSelf() {
  if (frame_ != nullptr) frame_->SelectPage(pageName_);
}

bool CWizardPage::Go(Move move) { return frame_ != nullptr && frame_->Follow(pageName_, move); }

void CWizardPage::CloseWizard() {
  if (frame_ != nullptr) frame_->CloseWithCode2();
}

}  // namespace velmora::wizard
