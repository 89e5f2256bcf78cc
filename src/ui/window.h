// Windows, dialogs and the forms they host.
//
// A Window is built from a layout file read from the toolkit's resource source; its
// controls are found by name ignoring case. Forms registered with a window see every
// notification of its controls, in registration order, and then the window's own
// OnNotify; window messages go to the window's MessageFilter, then to each form's
// OnWindowMessage in registration order until one consumes it, then to
// HandleMessage, then to the toolkit's default handling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/controls/controls.h"
#include "ui/form.h"
#include "ui/geometry.h"
#include "ui/layouts/layouts.h"
#include "ui/message.h"
#include "ui/notify.h"

namespace velmora::ui {

class Toolkit;
class Window;
class LayoutBuilder;
struct LayoutLanguage;
struct LayoutSkin;

using WindowHandle = uint64_t;  // 0 = none; never reused in a run


struct FontSpec {
  int id = 0;
  std::string face;
  int size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool isDefault = false;
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Forms, in registration order; registering a form twice keeps the first place.
  void AddForm(Form* form);
  void RemoveForm(Form* form);
  const std::vector<Form*>& Forms() const { return forms_; }

  // Builds the window from a layout file of the package and realises it (hidden):
  // then DoInit of every control, Init of every form in registration order, and
  // OnInit. False with LastError() when the layout is missing or malformed or the
  // backend fails; nothing is left half-built.
  bool Create(std::string_view layoutFile, Window* owner = nullptr);
  // The same from layout text in memory (no language file is read for it).
  bool CreateFromXml(std::string_view xml, Window* owner = nullptr);
  bool IsCreated() const { return handle_ != 0; }
  const std::string& LastError() const { return lastError_; }
  WindowHandle Handle() const { return handle_; }
  Window* Owner() const { return owner_; }
  const std::string& LayoutFile() const { return layoutFile_; }
  Toolkit* GetToolkit() const { return toolkit_; }
  // Destroys the window at once: timers stop, the controls go, OnFinalMessage runs.
  void Destroy();

  // Showing. The first Show posts "windowinit".
  void Show(bool show = true);
  bool IsShown() const { return shown_; }
  bool IsMinimized() const { return minimized_; }
  bool IsMaximized() const { return maximized_; }
  void Minimize();
  void Maximize();
  void Restore();
  // Shows, restores from minimised and brings the window to the foreground.
  void Activate();
  void CenterWindow();
  // False while a modal window owned by this one runs.
  bool IsEnabled() const { return enabled_; }

  // Posts the close message (kMsgClose, wParam = code). Unless a filter or form
  // consumes it, a modal window then ends with that code and any other is destroyed.
  void Close(int code = 0);
  // Runs the created window as a modal dialog owned by `owner` (disabled meanwhile)
  // until EndModal or Close; then destroys it and returns the code (-1 when the
  // window was not created).
  int ShowModal(Window* owner = nullptr);
  void EndModal(int code);
  bool IsModal() const { return modal_; }
  bool IsModalEnded() const { return modalEnded_; }

  // The native window class name ("MainFrame", "DlgSoftLanguage"); set it before
  // Create. Default "VelmoraWindow".
  const std::string& WindowClassName() const { return className_; }
  void SetWindowClassName(std::string_view name) { className_ = std::string(name); }

  // Title and size.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string_view title);
  Size ClientSize() const { return size_; }
  void SetClientSize(Size size);
  // Windows that can be resized (the layout gives `sizebox`) are never made smaller
  // than this client size in layout pixels: the layout's `mininfo`, else what the
  // control tree needs (ui/min_size.h).
  bool IsResizable() const { return WindowAttribute("sizebox") != nullptr; }
  Size MinimumSize() const;
  // The layout's `transparent="true"`: the window's background colour (the root's
  // bkcolor) is see-through, so only what is drawn in other colours shows (a loading
  // dialog's animation without a box around it).
  bool HasTransparentBackground() const;
  // Attributes of the layout's Window element (size, caption, sizebox, ...).
  const std::string* WindowAttribute(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& WindowAttributes() const { return windowAttrs_; }
  const std::vector<FontSpec>& Fonts() const { return fonts_; }

  // Controls.
  Control* Root() const { return root_.get(); }
  // The first control of that name, ignoring case (names are indexed as built).
  Control* FindControl(std::string_view name) const;
  template <typename T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  Control* FindControlById(ControlId id) const;
  std::vector<Option*> GroupOptions(std::string_view group) const;
  // Keyboard focus (window_focus.cpp): at most one control of the window that can
  // take it (Control::CanFocus). The first Show puts it on the window's first such
  // control in layout order, selecting a TabLayout page on the page's first one;
  // a focused control that is hidden, disabled or removed hands it on to the next.
  Control* FocusedControl() const;
  // False (and no change) when the control cannot take the focus.
  bool SetFocus(Control* control);
  // Tab (forward) and Shift+Tab: the next / previous Tab stop in layout order that
  // can take the focus, wrapping round; false when there is none.
  bool MoveFocus(bool forward);
  // The first Tab stop of the subtree that can take the focus gets it; false when
  // there is none (the focus stays).
  bool FocusFirstIn(Control* subtree);
  // For backends: the user put the focus on a control (a click); recorded, not
  // mirrored back. nullptr = on none of this window's controls.
  void NoteUserFocus(Control* control);

  // Applies a named style of this window's layouts to a control.
  bool ApplyStyle(Control& control, std::string_view styleName);

  // Per-control timers: the control gets "timer" notifications (wParam = id) every
  // elapseMs of the clock port until killed. Setting a timer again replaces it.
  // Internal timers go to Control::OnInternalTimer instead and are separate.
  bool SetTimer(Control* control, uint32_t timerId, uint32_t elapseMs, bool internal = false);
  bool KillTimer(Control* control, uint32_t timerId, bool internal = false);
  void KillTimers(Control* control);

  // Notifications: delivered now to the sender itself, then (title-bar buttons
  // apart) to every form in registration order, then to OnNotify.
  void SendNotify(const Notify& notify);
  // The same later, from the toolkit's queue (dropped when the sender is gone).
  void PostNotify(Control* sender, NotifyKind kind, uint64_t wParam = 0, int64_t lParam = 0);

  // Any thread: through the toolkit's queue.
  bool Post(Message message);
  int64_t Send(Message message);
  // The whole routing of one window message (UI thread). Returns true when it was
  // consumed or handled by the toolkit.
  bool DispatchWindowMessage(Message& message);
  // The single-instance wake-up: this message shows, restores and activates the
  // window.
  void SetActivationMessage(uint32_t messageId) { activationMessage_ = messageId; }

  // Language: reloads every layout language file of this window from the toolkit's
  // current language folder and shows the texts again.
  void ReloadLanguage();
  // The layout files this window was built from (its own and its child layouts).
  std::vector<std::string> LayoutNames() const;

  // Layout.
  void UpdateLayout();
  bool IsLayoutDirty() const { return layoutDirty_; }
  void InvalidateLayout();

  // For backends: an opaque value per window (the Win32 backend keeps its record).
  void* NativeData() const { return nativeData_; }
  void SetNativeData(void* data) { nativeData_ = data; }
  // Whether the backend has realised the window.
  bool IsRealised() const { return realised_; }

 protected:
  // Overridables.
  virtual void OnInit() {}
  virtual void OnNotify(const Notify&) {}
  // First look at every window message; true consumes it.
  virtual bool MessageFilter(Message&) { return false; }
  // After the forms; true consumes it.
  virtual bool HandleMessage(Message&) { return false; }
  // Builder callback: a control for a layout element that is not built in.
  virtual std::unique_ptr<Control> CreateControl(std::string_view) { return nullptr; }
  // The window was destroyed (the object itself lives on).
  virtual void OnFinalMessage() {}
  // The title bar's own buttons ("windowclosebtn", "windowminbtn", "windowmaxbtn",
  // "windowrestorebtn"); true when handled (the forms then do not see the click).
  virtual bool HandleTitleButton(const Notify& notify);

 private:
  friend class Control;
  friend class Container;
  friend class Option;
  friend class LayoutBuilder;
  friend class Toolkit;

  bool Build(std::string_view layoutFile, std::string_view xml, bool fromText, Window* owner);
  void AttachSubtree(Control* control);
  void DetachSubtree(Control* control);
  void InitSubtree(Control* control);
  void ControlChanged(Control& control, const Change& change);
  void ControlRenamed(Control& control, const std::string& oldName);
  void OptionGroupChanged(Option& option, const std::string& oldGroup);
  void DestroyImpl(bool callFinal);
  // Language objects of this window's layouts.
  int RegisterLayout(const std::string& layoutName);
  const LayoutLanguage* LanguageOf(const std::string& layoutName) const;
  void ApplyLanguage(Control& control);
  void ApplyLanguageSubtree(Control* control);
  bool DefaultHandling(Message& message);
  // The focused control can no longer take the focus: the next one in layout order
  // gets it (skipping the subtree `leaving`, which is about to be removed).
  void FocusMoveOnIfLost(Control* leaving = nullptr);
  // Tab stops that can take the focus, in layout order, without the subtree `leaving`.
  std::vector<Control*> FocusOrder(Control* leaving) const;
  void GiveFocus(Control* control);
  // Enter / Esc in a modal dialog: presses its default / cancel button; false when it
  // has none.
  bool PressKeyButton(bool enter);
  // The title bar's "windowmaxbtn" shows while the window is not maximised and
  // "windowrestorebtn" while it is (when the layout has both).
  void ShowStateButtons();

  Toolkit* toolkit_ = nullptr;
  WindowHandle handle_ = 0;
  Window* owner_ = nullptr;
  std::string layoutFile_;
  std::string lastError_;
  std::vector<Form*> forms_;
  std::unique_ptr<Control> root_;
  std::unordered_map<std::string, std::vector<Control*>> names_;  // upper-cased name
  std::unordered_map<ControlId, Control*> ids_;
  std::unordered_map<std::string, std::vector<Option*>> groups_;  // upper-cased group
  std::unique_ptr<LayoutSkin> skin_;
  std::vector<std::unique_ptr<LayoutLanguage>> languages_;
  std::vector<std::pair<std::string, std::string>> windowAttrs_;
  std::vector<FontSpec> fonts_;
  std::string title_;
  std::string layoutTitle_;  // the layout's title before translation
  std::string className_ = "VelmoraWindow";
  Size size_{640, 480};
  bool shown_ = false;
  bool everShown_ = false;
  bool minimized_ = false;
  bool maximized_ = false;
  bool enabled_ = true;
  bool modal_ = false;
  bool modalEnded_ = false;
  int modalResult_ = 0;
  bool realised_ = false;
  bool layoutDirty_ = true;
  bool destroying_ = false;
  uint32_t activationMessage_ = 0;
  ControlId focusId_ = 0;
  void* nativeData_ = nullptr;
};


}  // namespace velmora::ui
