// A form (see form.h).
#include "ui/form.h"

#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

Form::~Form() {
  // A form still attached to a window removes itself from that window, so the window does not keep
  // a pointer to a destroyed form.
  if (window_ != nullptr) window_->RemoveForm(this);
}

platform::NativeWindow Form::OwnerWindow() const {
  // Returns kNoOwner when the form is unattached, its window is not realised, or the window has no
  // toolkit.
  if (window_ == nullptr || !window_->IsRealised() || window_->GetToolkit() == nullptr) return platform::kNoOwner;
  return window_->GetToolkit()->NativeHandle(*window_);
}

// Each notification goes to exactly one handler. Any kind not listed here falls to OnOtherNotify.
void Form::Dispatch(const Notify& n) {
  switch (n.kind) {
    case NotifyKind::Click:
      OnClick(n);
      break;
    case NotifyKind::Timer:
      OnTimer(n);
      break;
    case NotifyKind::TextChanged:
      OnTextChanged(n);
      break;
    case NotifyKind::SelectChanged:
      OnSelectChanged(n);
      break;
    case NotifyKind::DrawItem:
      OnDrawItem(n);
      break;
    case NotifyKind::ItemRightClick:
      OnItemRightClick(n);
      break;
    case NotifyKind::MenuCommand:
      OnMenuCommand(n);
      break;
    case NotifyKind::WindowInit:
      OnWindowInit(n);
      break;
    default:
      OnOtherNotify(n);
      break;
  }
}

}  // namespace velmora::ui
