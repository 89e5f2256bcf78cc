// Windows: the keyboard focus (see window.h). Tab order is layout order: the
// depth-first walk of the control tree, parents before children.
#include <algorithm>

#include "ui/window.h"

namespace velmora::ui {

Control* Window::FocusedControl() const { return focusId_ == 0 ? nullptr : FindControlById(focusId_); }

std::vector<Control*> Window::FocusOrder(Control* leaving) const {
  std::vector<Control*> out;
  if (!root_) return out;
  std::vector<Control*> all = Subtree(root_.get());
  std::vector<Control*> skip = leaving != nullptr ? Subtree(leaving) : std::vector<Control*>{};
  for (Control* c : all) {
    if (c->CanFocus() && c->IsTabStop() && std::find(skip.begin(), skip.end(), c) == skip.end()) out.push_back(c);
  }
  return out;
}

void Window::GiveFocus(Control* control) {
  ControlId id = control != nullptr ? control->id_ : 0;
  if (id == focusId_) return;
  focusId_ = id;
  // No control: the window itself keeps the keyboard (the change names the root).
  if (control == nullptr) control = root_.get();
  if (control != nullptr) control->Changed(ChangeKind::Focus);
}

bool Window::SetFocus(Control* control) {
  if (control == nullptr || control->window_ != this || !control->CanFocus()) return false;
  GiveFocus(control);
  return true;
}

bool Window::MoveFocus(bool forward) {
  std::vector<Control*> order = FocusOrder(nullptr);
  if (order.empty()) return false;
  // From the focused control (a Tab stop or not) to the next / previous stop in the
  // walk of the whole tree, wrapping round; without focus from an end.
  Control* current = FocusedControl();
  std::vector<Control*> all = Subtree(root_.get());
  auto at = std::find(all.begin(), all.end(), current);
  Control* next = nullptr;
  if (at != all.end()) {
    auto n = static_cast<ptrdiff_t>(all.size());
    for (ptrdiff_t step = 1; step < n && next == nullptr; ++step) {
      ptrdiff_t i = ((at - all.begin()) + (forward ? step : n - step)) % n;
      Control* c = all[static_cast<size_t>(i)];
      if (std::find(order.begin(), order.end(), c) != order.end()) next = c;
    }
  }
  if (next == nullptr) next = forward ? order.front() : order.back();
  GiveFocus(next);
  return true;
}

bool Window::FocusFirstIn(Control* subtree) {
  if (subtree == nullptr || subtree->window_ != this) return false;
  for (Control* c : Subtree(subtree)) {
    if (c->CanFocus() && c->IsTabStop()) {
      GiveFocus(c);
      return true;
    }
  }
  return false;
}

void Window::NoteUserFocus(Control* control) {
  if (control != nullptr && (control->window_ != this || !control->CanFocus())) return;
  focusId_ = control != nullptr ? control->id_ : 0;
}

void Window::FocusMoveOnIfLost(Control* leaving) {
  Control* current = FocusedControl();
  if (current == nullptr || destroying_) return;
  bool inLeaving = false;
  for (Control* c = current; c != nullptr && leaving != nullptr; c = c->parent_) {
    if (c == leaving) inLeaving = true;
  }
  if (current->CanFocus() && !inLeaving) return;
  // The next control after the lost one in layout order, wrapping round.
  std::vector<Control*> all = Subtree(root_.get());
  std::vector<Control*> order = FocusOrder(leaving);
  Control* next = nullptr;
  auto at = std::find(all.begin(), all.end(), current);
  for (auto it = at; it != all.end() && next == nullptr; ++it) {
    if (std::find(order.begin(), order.end(), *it) != order.end()) next = *it;
  }
  if (next == nullptr && !order.empty()) next = order.front();
  GiveFocus(next);
}

}  // namespace velmora::ui
