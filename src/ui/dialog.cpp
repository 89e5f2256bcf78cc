// The dialog class (see dialog.h).
#include "ui/dialog.h"

namespace velmora::ui {

int Dialog::DoModal(std::string_view layoutFile, Window* owner) {
  if (!Create(layoutFile, owner)) return -1;
  CenterWindow();
  return ShowModal(owner);
}

}  // namespace velmora::ui
