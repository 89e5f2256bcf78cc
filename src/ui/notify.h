// Notifications: what a control reports to the forms and the window that host it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/message.h"

namespace velmora::ui {

class Control;
class Window;

enum class NotifyKind {
  Click,           // button, option, check box; grid: wParam = row, lParam = column
  ItemClick,       // tree node clicked (wParam = node id)
  ItemRightClick,  // grid row (wParam = row, lParam = column) or tree node (wParam = node id)
  ItemActivate,    // double click on a grid row or tree node
  Timer,           // wParam = timer id
  TextChanged,     // the user changed the text of an edit, IP address box or combo box
  SelectChanged,   // option: wParam = 1 selected / 0 deselected; combo: wParam = new index, lParam = old;
                   // tree: wParam = node id; grid: wParam = new current row, lParam = old
  DrawItem,        // virtual grid: fill row wParam now
  WindowInit,      // the window was shown for the first time (sender: the root)
  MenuCommand,     // a pop-up menu item was chosen (sender: the item)
  Return,          // Enter in a single-line edit
  Custom,          // a named notification of the program's own (name() tells which)
};

// Lower-case name of a kind ("click", "itemrclick", "timer", "textchanged",
// "selectchanged", "drawitem", "windowinit", ...).
std::string_view NotifyKindName(NotifyKind kind);

struct Notify {
  NotifyKind kind = NotifyKind::Click;
  std::string_view customName;  // for Custom
  Control* sender = nullptr;
  Window* window = nullptr;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  // For custom notifications made from a window message: the message's payload.
  Payload* payload = nullptr;

  std::string_view Name() const { return kind == NotifyKind::Custom ? customName : NotifyKindName(kind); }
  // True when the sender's name equals `name`, ignoring case.
  bool SenderIs(std::string_view name) const;
  // The sender's name ("" without a sender).
  std::string_view SenderName() const;
};

}  // namespace velmora::ui
