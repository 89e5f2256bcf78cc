// The backend: what realises the portable control tree on a screen (ui/win32) or
// nowhere (ui/headless). The core owns all state; a backend mirrors it and turns the
// user's input back into calls on the core (Control::Activate, Edit::UserType,
// Grid::UserClickRow, Window::DispatchWindowMessage, ...).
//
// Every call arrives on the UI thread, except those marked "any thread".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_window.h"
#include "ui/control.h"
#include "ui/geometry.h"

namespace velmora::ui {

class Window;
class Menu;
class MenuItem;
class Toolkit;

enum class ShowCommand {
  Show,      // show without changing minimised/maximised state
  Hide,
  Minimize,
  Maximize,
  Restore,   // from minimised or maximised
  Activate,  // bring to the foreground (and show)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Windows. CreateNativeWindow realises a built window (hidden) with every control
  // of its tree; `owner` is the owner window or nullptr. On failure it returns false
  // with a description and the core gives the window up.
  virtual bool CreateNativeWindow(Window& window, Window* owner, std::string& error) = 0;
  // The window goes away (its controls with it). After this call the core forgets it.
  virtual void DestroyNativeWindow(Window& window) = 0;
  virtual void ShowNativeWindow(Window& window, ShowCommand command) = 0;
  // Owners are disabled while a modal dialog runs.
  virtual void EnableNativeWindow(Window& window, bool enable) = 0;
  // Title, size or other window attributes changed.
  virtual void WindowChanged(Window& window) = 0;
  // Centre the window over its owner, or on its monitor without one.
  virtual void CenterNativeWindow(Window& window) = 0;
  // Any thread: the system's handle of a realised window (the HWND on Windows), for
  // calls that take an owner window outside the toolkit; 0 when it has none.
  virtual platform::NativeWindow NativeHandle(const Window& window) const = 0;

  // Controls of a realised window. ControlAdded: a subtree joined after creation
  // (every control in it is new to the backend). ControlRemoving: a subtree is about
  // to leave and be destroyed.
  virtual void ControlAdded(Control& control) = 0;
  virtual void ControlRemoving(Control& control) = 0;
  virtual void ControlChanged(Control& control, const Change& change) = 0;
  // A layout pass gave controls new rectangles (Control::GetRect).
  virtual void LayoutChanged(Window& window) = 0;
  // The window's layout needs a pass: the backend calls Window::UpdateLayout soon
  // (before the next paint).
  virtual void LayoutInvalidated(Window& window) = 0;

  // Loops. RunMessageLoop runs until Toolkit::PostQuit and returns its code.
  // RunModalLoop runs until dialog.IsModalEnded() (or quit) and must keep dispatching
  // the toolkit's posted messages and timers meanwhile.
  virtual int RunMessageLoop(Toolkit& toolkit) = 0;
  virtual void RunModalLoop(Window& dialog) = 0;
  // Any thread: posted work waits in the toolkit's queue; the UI thread should call
  // Toolkit::DispatchPosted() soon.
  virtual void Wake() = 0;
  // The earliest timer is due at this clock tick (nullopt: no timers). The backend
  // calls Toolkit::RunDueTimers() when that tick has come.
  virtual void TimersChanged(std::optional<uint64_t> nextDueTick) = 0;

  // Any thread: a message box owned by `owner` (may be nullptr); returns the button
  // (platform::kIdOk, ...). Flags are the Win32 MB_ values.
  virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) = 0;
  // Shows a built pop-up menu at a point in screen pixels; returns the chosen item
  // (nullptr when dismissed).
  virtual MenuItem* TrackPopupMenu(Window& owner, Menu& menu, Point screenPoint) = 0;
  // Whether a key is held down now (Ctrl for Ctrl+F9 and the like).
  virtual bool IsKeyDown(int virtualKey) = 0;
  // The UI thread starts (true) or ends (false) a long piece of work: the busy
  // cursor shows over the program's windows meanwhile (Toolkit::BusyCursor).
  virtual void BusyChanged(bool busy) = 0;
  // Width and height of an image file's bytes; false when it does not decode. The
  // default reads PNG, GIF, BMP, JPEG and SVG headers.
  virtual bool MeasureImage(const std::string& path, const std::vector<uint8_t>& bytes, Size& out);
};

}  // namespace velmora::ui
