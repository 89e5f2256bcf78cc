// form.h: what handles a window's notifications and messages (pages, dialogs).
#pragma once

#include "platform/native_window.h"
#include "ui/message.h"
#include "ui/notify.h"

namespace velmora::ui {

class Window;

// A page or any other object that handles a window's notifications and messages.
// The handlers a form does not override do nothing (and consume nothing).
class Form {
 public:
  Form() = default;
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The wizard's handlers, in this order.
  virtual void OnClick(const Notify&) {}
  virtual void OnTimer(const Notify&) {}
  virtual void OnTextChanged(const Notify&) {}
  virtual void OnSelectChanged(const Notify&) {}
  virtual void OnDrawItem(const Notify&) {}
  // True when the message is consumed (nobody after this form sees it).
  virtual bool OnWindowMessage(Message&) { return false; }
  // After the window was built: find the named controls here.
  virtual void Init() {}
  // The other notifications.
  virtual void OnItemRightClick(const Notify&) {}
  virtual void OnMenuCommand(const Notify&) {}
  virtual void OnWindowInit(const Notify&) {}
  // Item click and activation, Return, and custom notifications.
  virtual void OnOtherNotify(const Notify&) {}

  Window* GetWindow() const { return window_; }
  // The owner to hand a dialog the system shows for this page (a port monitor's
  // dialog, the printer's properties, a message box): its window's native handle,
  // opaque to the page (only the Windows adapters make an HWND of it);
  // platform::kNoOwner outside a realised window.
  platform::NativeWindow OwnerWindow() const;
  // Calls the handler for the notification's kind.
  void Dispatch(const Notify& notify);

 private:
  friend class Window;
  Window* window_ = nullptr;
};

}  // namespace velmora::ui
