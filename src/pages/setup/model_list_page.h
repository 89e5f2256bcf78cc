// CModelListPage: what the network, Bluetooth and custom model pages share — a model
// grid with its check column and a search box whose text filters the list. Entering
// fills the list and selects the page; typing in the box refills it.
#pragma once

#include <string>
#include <string_view>

#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CModelListPage : public wizard::CWizardPage {
 public:
  CModelListPage(std::string_view pageName, std::string_view gridName, std::string_view findKeyName)
      : wizard::CWizardPage(pageName), gridName_(gridName), findKeyName_(findKeyName) {}
  // Finds the grid and the search box; column 0 holds the check boxes.
  void Init() override;
  // Lists the models that pass the page's rules and the filter (the caller selects).
  virtual void Fill() = 0;
  // Fill, then select the page.
  void Enter() override;
  // The search box: filter := its text; fill.
  void OnTextChanged(const ui::Notify& notify) override;

 protected:
  ui::Grid* grid_ = nullptr;
  ui::Edit* findKey_ = nullptr;
  std::string filter_;

 private:
  std::string gridName_;
  std::string findKeyName_;
};

}  // namespace velmora::pages
