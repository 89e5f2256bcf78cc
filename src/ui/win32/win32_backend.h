// The Win32 backend: realises the portable control tree as native windows and runs a
// real message loop that also drains the toolkit's queue (docs/ui-win32.md).
//
// This header does not include <windows.h>: native handles are carried as uintptr_t,
// and the probes below (what a native control shows, a native click) let tests and
// tools check the native side without the Win32 headers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/window.h"

namespace velmora::ui {
class Grid;
class TreeView;
}  // namespace velmora::ui

namespace velmora::ui::win32 {

class Win32Backend : public Backend {
 public:
  // Makes the process DPI aware (per monitor where the system has it), loads the
  // common controls and a rich edit library, and creates the hidden message window.
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // False (with a description) when the hidden message window could not be made:
  // under Wine without a display driver, for example.
  bool IsUsable() const;
  const std::string& InitError() const;

  // Backend.
  bool CreateNativeWindow(Window& window, Window* owner, std::string& error) override;
  void DestroyNativeWindow(Window& window) override;
  void ShowNativeWindow(Window& window, ShowCommand command) override;
  void EnableNativeWindow(Window& window, bool enable) override;
  void WindowChanged(Window& window) override;
  void CenterNativeWindow(Window& window) override;
  void ControlAdded(Control& control) override;
  void ControlRemoving(Control& control) override;
  void ControlChanged(Control& control, const Change& change) override;
  void LayoutChanged(Window& window) override;
  void LayoutInvalidated(Window& window) override;
  int RunMessageLoop(Toolkit& toolkit) override;
  void RunModalLoop(Window& dialog) override;
  void Wake() override;
  void TimersChanged(std::optional<uint64_t> nextDueTick) override;
  int MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) override;
  platform::NativeWindow NativeHandle(const Window& window) const override;
  MenuItem* TrackPopupMenu(Window& owner, Menu& menu, Point screenPoint) override;
  bool IsKeyDown(int virtualKey) override;
  void BusyChanged(bool busy) override;
  bool MeasureImage(const std::string& path, const std::vector<uint8_t>& bytes, Size& out) override;

  // Handles the native messages waiting now (never blocks); returns how many.
  size_t PumpNative();
  // Pumps native messages (and so the toolkit's queue and timers) until pred() holds;
  // `watchdog` is real time and only ends a broken run. True when pred() held.
  bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds watchdog);
  // The clock port moved (a manual clock in tests): timers due now fire soon.
  void ClockAdvanced();
  // Message boxes go here instead of MessageBoxW when set (tests, screenshots).
  void SetMessageBoxHook(std::function<int(const std::string& text, const std::string& caption, uint32_t flags)> hook);

  // Probes of the native side (UI thread).
  uintptr_t NativeWindow(const Window& window) const;  // the top-level HWND
  static uintptr_t NativeControl(const Control& control) { return control.NativeHandle(); }
  std::string NativeClass(const Control& control) const;
  std::string NativeText(const Control& control) const;
  std::string NativeWindowText(const Window& window) const;
  bool NativeVisible(const Control& control) const;
  bool NativeEnabled(const Control& control) const;
  bool NativeWindowEnabled(const Window& window) const;
  int NativeChecked(const Control& control) const;  // BM_GETCHECK; -1 for other controls
  int NativeValue(const Control& control) const;    // progress position, combo selection, frame
  // The native rectangle of a control in its top-level window's client pixels.
  Rect NativeRect(const Control& control) const;
  // Grid: rows, a cell's text (row 1.. = data, column 0..) and the check state image.
  int NativeRowCount(const Grid& grid) const;
  std::string NativeCellText(const Grid& grid, int row, int column) const;
  bool NativeRowChecked(const Grid& grid, int row) const;
  // Tree: the number of items.
  int NativeNodeCount(const TreeView& tree) const;
  // Z-order: the control whose native window is the topmost child of its window at a
  // point (layout pixels of the client area; nullptr: none there); whether one
  // control's window lies above another's.
  Control* NativeControlAt(const Window& window, Point p) const;
  bool NativeAbove(const Control& upper, const Control& lower) const;
  // A window with a see-through background: the colour key (COLORREF 0x00BBGGRR) of the
  // layered window; false when it is not layered by a colour key.
  bool NativeColorKey(const Window& window, uint32_t& colorRef) const;
  // The percentage the layout's pixels are scaled by (100 at 96 dpi).
  int ScalePercent(const Window& window) const;

  // Native input, as the user's would arrive: BM_CLICK on a button, option or check
  // box; WM_SETTEXT + EN_CHANGE for an edit (as typing does); a list view click.
  bool ClickNative(const Control& control);
  bool TypeNative(const Control& control, const std::string& text);
  bool ClickNativeRow(const Grid& grid, int row, int column);
  // Posts a key-down to the control's window, as a key press on the focused control.
  bool PostKeyNative(const Control& control, int virtualKey);
  // Ends a pop-up menu that is being tracked (EndMenu).
  void CloseMenus();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmora::ui::win32
