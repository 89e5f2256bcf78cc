// dialog.h: the toolkit's dialog class.
#pragma once

#include <string_view>

#include "ui/window.h"

namespace velmora::ui {

// The toolkit's dialog class: a window meant to run modally.
class Dialog : public Window {
 public:
  // Create from the layout and run modally; -1 when the layout cannot be built.
  int DoModal(std::string_view layoutFile, Window* owner = nullptr);
};
using CUIDialog = Dialog;

}  // namespace velmora::ui
