// The control tree's base: every control, and the guard that tells whether one
// survived a handler. Controls live on the UI thread only. The container and the
// layouts are in ui/layouts.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/geometry.h"
#include "ui/notify.h"

namespace velmora::ui {

class Window;
class Container;
struct LayoutLanguage;

// What a control is, for backends: a custom control answers the kind of the built-in
// control it derives from, so the Win32 backend realises it the same way.
enum class ControlKind {
  Control,  // plain box (images, colour)
  Label,
  Button,
  Option,    // radio button of a group
  CheckBox,  // option without a group: toggles
  Edit,
  IpAddress,
  RichEdit,
  Progress,
  AnimPicture,
  Combo,
  Grid,
  Tree,
  MenuItem,
  Container,
  HorizontalLayout,
  VerticalLayout,
  TabLayout,
  TableLayout,
  ChildLayout,
  Menu,
};

// What changed in a control, for the backend (docs/ui-toolkit.md lists who raises
// which change).
enum class ChangeKind {
  Text,
  Tooltip,
  Visible,
  Enabled,
  Checked,       // option or check box selection
  Value,         // progress position, range
  Frame,         // animated picture frame or frame list
  Items,         // combo items
  Selection,     // combo current item, tree selected node, grid current row / selected rows
  Cells,         // grid cell text, colour or check (row, column)
  Rows,          // grid rows added, removed, cleared, sorted; virtual row count; refresh
  Columns,       // grid columns
  Nodes,         // tree nodes added, removed, changed
  TextAppended,  // rich edit: RichEdit::LastAppend() was added at the end
  Look,          // colours, font, border, images, other attributes
  Focus,         // the control got the keyboard focus (Window::FocusedControl)
};

struct Change {
  ChangeKind kind = ChangeKind::Text;
  int row = -1;
  int column = -1;
};

using ControlId = uint64_t;

class Control {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual ControlKind Kind() const { return ControlKind::Control; }
  // The type name used in layouts ("Button", "Grid", or a registered custom class).
  virtual std::string_view ClassName() const { return "Control"; }
  // Interface query by type name, ignoring case: true for the class name and for the
  // names of the built-in types it derives from.
  virtual bool IsA(std::string_view typeName) const;

  // Unique in the process, never reused; safe to carry across threads.
  ControlId Id() const { return id_; }
  Window* GetWindow() const { return window_; }
  Container* Parent() const { return parent_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);

  const std::string& Text() const { return text_; }
  virtual void SetText(std::string_view text);
  const std::string& Tooltip() const { return tooltip_; }
  void SetTooltip(std::string_view tooltip);
  const std::string& TipValue() const { return tipValue_; }
  void SetTipValue(std::string_view tipValue);
  // The layout's text id ("resourceid"): the texts come from the layout's language
  // file when it has them. 0 = none.
  int TextId() const { return textId_; }
  void SetTextId(int id) { textId_ = id; }
  // The layout file the control was built from ("" for controls made in code).
  const std::string& LayoutName() const { return layoutName_; }

  const std::string& UserData() const { return userData_; }
  void SetUserData(std::string_view data) { userData_ = std::string(data); }
  int64_t Tag() const { return tag_; }
  void SetTag(int64_t tag) { tag_ = tag; }

  // Own flag and every ancestor's.
  bool IsVisible() const;
  bool OwnVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const;
  bool OwnEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Whether the control takes keyboard input: buttons, options, check boxes, edits,
  // IP boxes, rich edits, combo boxes, grids and trees (and any control the layout
  // marks tabstop="true").
  bool TakesFocus() const;
  // Whether Tab stops at it: it takes input and the layout does not say
  // tabstop="false" (such a control still takes the focus from a click).
  bool IsTabStop() const;
  // Whether it can have the focus now: it takes input, is visible and enabled.
  bool CanFocus() const { return TakesFocus() && IsVisible() && IsEnabled(); }

  // Look, kept for the backend. Colours are 0xAARRGGBB; 0 = the default.
  uint32_t TextColor() const { return textColor_; }
  void SetTextColor(uint32_t argb);
  uint32_t BkColor() const { return bkColor_; }
  void SetBkColor(uint32_t argb);
  int Font() const { return font_; }  // index of the window's font list, -1 = default
  void SetFont(int font);

  // Geometry. Fixed sizes of 0 mean "take what the layout gives".
  int FixedWidth() const { return fixedWidth_; }
  void SetFixedWidth(int cx);
  int FixedHeight() const { return fixedHeight_; }
  void SetFixedHeight(int cy);
  int MinWidth() const { return minWidth_; }
  int MaxWidth() const { return maxWidth_; }
  int MinHeight() const { return minHeight_; }
  int MaxHeight() const { return maxHeight_; }
  // Margin around the control inside its parent.
  const Insets& Padding() const { return padding_; }
  void SetPadding(const Insets& p);
  // A floating control is placed by `FloatPos` relative to its parent's rectangle
  // (or centred when FloatCentred), outside the parent's flow.
  bool IsFloat() const { return float_; }
  bool FloatCentred() const { return floatCentred_; }
  const Rect& FloatPos() const { return floatPos_; }
  // An overlay (`overlay="true"`) is drawn above every other control of its window,
  // native ones too (a loading box over a grid); read when the window is realised.
  bool IsOverlay() const { return overlay_; }
  // Position in window client pixels, as the last layout pass computed it.
  const Rect& GetRect() const { return rect_; }
  // The rectangle clipped by every ancestor's; empty when the control or an
  // ancestor is hidden.
  Rect VisibleRect() const;

  // Sets an attribute by its layout name. Known attributes change the control's
  // state; every attribute, known or not, is also kept as written (Attribute()).
  // Returns false, with a description, when a known attribute's value is malformed.
  virtual bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr);
  // The value last set for an attribute (nullptr when never set).
  const std::string* Attribute(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& Attributes() const { return attrs_; }

  // Per-control timers (see Window::SetTimer).
  bool SetTimer(uint32_t timerId, uint32_t elapseMs);
  bool KillTimer(uint32_t timerId);

  // Children (leaf controls have none).
  virtual int ChildCount() const { return 0; }
  virtual Control* ChildAt(int) const { return nullptr; }
  // First control of that name (ignoring case) in this subtree, this one included.
  Control* FindSubControl(std::string_view name);

  // Hooks for derived controls.
  // Once, when the control is in a created window (at creation, or when added later).
  virtual void DoInit() {}
  // Every notification whose sender is this control, before the forms see it.
  virtual void OnOwnNotify(const Notify&) {}
  // A timer set with internal=true (Window::SetTimer) fired.
  virtual void OnInternalTimer(uint32_t) {}
  // A click by the user. Returns false when the control does not take clicks.
  virtual bool Activate();

  // Layout: sets the rectangle and places the children.
  virtual void SetPos(const Rect& rect);

  // Raises a notification with this control as sender (no-op outside a window).
  void RaiseNotify(NotifyKind kind, uint64_t wParam = 0, int64_t lParam = 0);
  void RaiseCustomNotify(std::string_view name, uint64_t wParam = 0, int64_t lParam = 0, Payload* payload = nullptr);

  // Marks the window's layout for another pass.
  void NeedLayout();

  // For backends: an opaque value per control (the Win32 backend keeps its child
  // window here).
  uintptr_t NativeHandle() const { return native_; }
  void SetNativeHandle(uintptr_t handle) { native_ = handle; }

 protected:
  std::string& MutableText() { return text_; }
  // Tells the backend (when the window is realised).
  void Changed(ChangeKind kind, int row = -1, int column = -1);
  // Called when the control joins or leaves a window.
  virtual void OnAttached() {}
  virtual void OnDetaching() {}
  // The control or an ancestor was made visible (called for the whole subtree).
  virtual void OnShown() {}

 private:
  friend class Window;
  friend class Container;
  friend class LayoutBuilder;
  friend void ApplyLayoutTexts(Control& control, const LayoutLanguage* language);

  ControlId id_;
  Window* window_ = nullptr;
  Container* parent_ = nullptr;
  bool initDone_ = false;

  std::string name_;
  std::string text_;
  std::string tooltip_;
  std::string tipValue_;
  int textId_ = 0;
  std::string layoutName_;
  // The texts as the layout wrote them (kept when the language file has none).
  std::string layoutText_;
  std::string layoutTooltip_;
  std::string layoutTipValue_;
  std::string userData_;
  int64_t tag_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  uint32_t textColor_ = 0;
  uint32_t bkColor_ = 0;
  int font_ = -1;
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
  int minWidth_ = 0;
  int maxWidth_ = 0;
  int minHeight_ = 0;
  int maxHeight_ = 0;
  Insets padding_;
  bool float_ = false;
  bool floatCentred_ = false;
  bool overlay_ = false;
  Rect floatPos_;
  Rect rect_;
  std::vector<std::pair<std::string, std::string>> attrs_;
  std::string pendingStyle_;
  uintptr_t native_ = 0;
};

// The control and all its descendants, parents before children, in layout order.
std::vector<Control*> Subtree(Control* root);

// Tells whether a control is still in its window after handlers ran: a handler may
// remove the control or destroy the window. Take it before raising a notification.
class ControlGuard {
 public:
  explicit ControlGuard(const Control& control);
  // False also for a control that was in no created window.
  bool Alive() const;

 private:
  ControlId id_;
  uint64_t window_ = 0;
};

}  // namespace velmora::ui
