// Windows: minimising, maximising and restoring, the title bar's buttons that
// follow it, the smallest size of a window that can be resized, a see-through
// background.
#include "ui/attributes.h"
#include "ui/min_size.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {

constexpr int kIdCancel = 2;

}  // namespace

void Window::Minimize() {
  if (handle_ == 0 || minimized_) return;
  minimized_ = true;
  toolkit_->GetBackend().ShowNativeWindow(*this, ShowCommand::Minimize);
  // A running modal dialog takes its owner with it (the owner cannot be used anyway).
  if (modal_ && !modalEnded_ && owner_ != nullptr) owner_->Minimize();
}

void Window::Maximize() {
  if (handle_ == 0) return;
  maximized_ = true;
  minimized_ = false;
  toolkit_->GetBackend().ShowNativeWindow(*this, ShowCommand::Maximize);
  ShowStateButtons();
}

void Window::Restore() {
  if (handle_ == 0) return;
  bool wasMinimized = minimized_;
  if (minimized_) minimized_ = false;
  else maximized_ = false;
  toolkit_->GetBackend().ShowNativeWindow(*this, ShowCommand::Restore);
  ShowStateButtons();
  if (!wasMinimized) return;
  // Restoring either of a modal dialog and its owner restores both.
  WindowHandle self = handle_;
  if (modal_ && !modalEnded_ && owner_ != nullptr && owner_->IsMinimized()) owner_->Restore();
  for (Window* w : toolkit_->Windows()) {
    if (toolkit_->FromHandle(self) != this) return;
    if (w != this && w->owner_ == this && w->modal_ && !w->modalEnded_ && w->minimized_) w->Restore();
  }
}

Size Window::MinimumSize() const {
  Size s;
  if (const std::string* v = WindowAttribute("mininfo"); v != nullptr && ParseSizeAttr(*v, s)) return s;
  return root_ ? ui::MinimumSize(*root_) : Size{};
}

void Window::ShowStateButtons() {
  Control* max = FindControl("windowmaxbtn");
  Control* restore = FindControl("windowrestorebtn");
  if (max == nullptr || restore == nullptr) return;
  max->SetVisible(!maximized_);
  restore->SetVisible(maximized_);
}

bool Window::HandleTitleButton(const Notify& n) {
  if (n.SenderIs("windowclosebtn")) {
    Close(kIdCancel);
  } else if (n.SenderIs("windowminbtn")) {
    Minimize();
  } else if (n.SenderIs("windowmaxbtn")) {
    Maximize();
  } else if (n.SenderIs("windowrestorebtn")) {
    Restore();
  } else {
    return false;
  }
  return true;
}

bool Window::HasTransparentBackground() const {
  bool on = false;
  const std::string* v = WindowAttribute("transparent");
  return v != nullptr && ParseBoolAttr(*v, on) && on;
}

}  // namespace velmora::ui
