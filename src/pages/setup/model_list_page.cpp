/*
 * Init looks up the grid and search box by the names given to the constructor. Entering the page
 * and each edit of that box refill the list through the subclass's Fill.
 */
#include "pages/setup/model_list_page.h"

#include "pages/setup/setup_lists.h"

namespace velmora::pages {

void CModelListPage::Init() {
  findKey_ = Find<ui::Edit>(findKeyName_);
  grid_ = Find<ui::Grid>(gridName_);
  UseCheckColumn(grid_);
}

void CModelListPage::Enter() {
  Fill();
  SelectSelf();
}

void CModelListPage::OnTextChanged(const ui::Notify& notify) {
  // Text changes from other edits on the page are ignored.
  if (!notify.SenderIs(findKeyName_) || findKey_ == nullptr) return;
  filter_ = findKey_->Text();
  Fill();
}

}  // namespace velmora::pages
