// Control, Container and the layouts.
#include "ui/control.h"

#include <algorithm>
#include <atomic>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {

// Each constructor takes the next value with fetch_add, so every control gets a distinct id that
// is never handed out again in the process; counting from 1 keeps 0 out of the ids.
std::atomic<ControlId> g_nextControlId{1};

}  // namespace

// ---------------------------------------------------------------------------------
// Control

Control::Control() : id_(g_nextControlId.fetch_add(1)) {}

Control::~Control() = default;

// Derived IsA overrides end their chain here, so every control answers both its own class name and
// "Control", ignoring case.
bool Control::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, ClassName()) || text::EqualsNoCase(typeName, "Control");
}

// The old name is handed to the window after the change, so it can move its name lookup from the
// old key to the new one; an unchanged name returns early and touches nothing.
void Control::SetName(std::string_view name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  name_ = std::string(name);
  if (window_ != nullptr) window_->ControlRenamed(*this, old);
}

void Control::SetText(std::string_view text) {
  if (text == text_) return;
  text_ = std::string(text);
  Changed(ChangeKind::Text);
}

void Control::SetTooltip(std::string_view tooltip) {
  if (tooltip == tooltip_) return;
  tooltip_ = std::string(tooltip);
  Changed(ChangeKind::Tooltip);
}

// The tip value raises the same Tooltip change as the tooltip, so the backend refreshes both on
// either.
void Control::SetTipValue(std::string_view tipValue) {
  if (tipValue == tipValue_) return;
  tipValue_ = std::string(tipValue);
  Changed(ChangeKind::Tooltip);
}

// Walks up the parent chain: a visible button inside a hidden container reports false even though
// its own flag is true.
bool Control::IsVisible() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(ChangeKind::Visible);
  // Layout runs again because a hidden control no longer takes room in its parent's flow.
  NeedLayout();
  // A hidden control never keeps the focus.
  if (!visible && window_ != nullptr) window_->FocusMoveOnIfLost();
  // OnShown runs only when the control is now visible on screen; if an ancestor is still hidden,
  // nothing is shown yet and no hook runs.
  if (visible && IsVisible()) {
    // Walk the subtree that has just become visible.
    std::vector<Control*> stack{this};
    while (!stack.empty()) {
      Control* c = stack.back();
      stack.pop_back();
      c->OnShown();
      for (int i = 0; i < c->ChildCount(); ++i) {
        // Children whose own flag is off stay hidden, so they and their whole subtrees are
        // skipped.
        if (c->ChildAt(i)->OwnVisible()) stack.push_back(c->ChildAt(i));
      }
    }
  }
}

bool Control::IsEnabled() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(ChangeKind::Enabled);
  // Disabling can take the focus away from this control or a descendant, so the window moves it
  // on.
  if (!enabled && window_ != nullptr) window_->FocusMoveOnIfLost();
}

namespace {

// The layout's tabstop attribute: 1 = "true", 0 = "false", -1 = none (or malformed).
int TabStopAttr(const Control& c) {
  bool on = false;
  const std::string* v = c.Attribute("tabstop");
  // A malformed value fails ParseBoolAttr and reads as -1, the same as no attribute.
  return v != nullptr && ParseBoolAttr(*v, on) ? (on ? 1 : 0) : -1;
}

}  // namespace

// tabstop="false" keeps Tab from stopping at the control while TakesFocus stays true, so a click
// can still focus it.
bool Control::IsTabStop() const { return TakesFocus() && TabStopAttr(*this) != 0; }

bool Control::TakesFocus() const {
  // An explicit tabstop="true" makes any kind focusable, a Label for example; otherwise the
  // built-in kind decides, and custom controls answer the kind they derive from.
  if (TabStopAttr(*this) == 1) return true;
  static constexpr ControlKind kInputKinds[] = {ControlKind::Button,   ControlKind::Option,    ControlKind::CheckBox,
                                                ControlKind::Edit,     ControlKind::IpAddress, ControlKind::RichEdit,
                                                ControlKind::Combo,    ControlKind::Grid,      ControlKind::Tree};
  for (ControlKind k : kInputKinds) {
    if (Kind() == k) return true;
  }
  return false;
}

// Unlike the text setters there is no equality check, so every call raises a Look change.
void Control::SetTextColor(uint32_t argb) {
  textColor_ = argb;
  Changed(ChangeKind::Look);
}

void Control::SetBkColor(uint32_t argb) {
  bkColor_ = argb;
  Changed(ChangeKind::Look);
}

void Control::SetFont(int font) {
  font_ = font;
  Changed(ChangeKind::Look);
}

// Negative widths become 0, which means "take what the layout gives".
void Control::SetFixedWidth(int cx) {
  fixedWidth_ = std::max(0, cx);
  NeedLayout();
}

void Control::SetFixedHeight(int cy) {
  fixedHeight_ = std::max(0, cy);
  NeedLayout();
}

void Control::SetPadding(const Insets& p) {
  padding_ = p;
  NeedLayout();
}

Rect Control::VisibleRect() const {
  if (!IsVisible()) return Rect{};
  Rect r = rect_;
  // Each ancestor's rectangle clips the result: a child at (0,0,200,50) in a parent at
  // (0,0,100,100) yields (0,0,100,50).
  for (const Control* p = parent_; p != nullptr; p = p->parent_) r = r.Intersect(p->rect_);
  return r;
}

// The value is stored before it is checked, so Attribute() returns what was written even when this
// returns false for a malformed known attribute.
bool Control::SetAttribute(std::string_view rawName, std::string_view value, std::string* error) {
  std::string name = text::ToLower(rawName);
  // Keep every attribute as written (the backend reads images and the like here).
  bool kept = false;
  // Setting a name again replaces its value in place, so each name appears once, in first-set
  // order.
  for (auto& [k, v] : attrs_) {
    if (k == name) {
      v = std::string(value);
      kept = true;
      break;
    }
  }
  if (!kept) attrs_.emplace_back(name, std::string(value));

  if (name == "name") {
    SetName(value);
  } else if (name == "text") {
    SetText(value);
  } else if (name == "tooltip") {
    SetTooltip(value);
  } else if (name == "tipvalue") {
    SetTipValue(value);
  } else if (name == "resourceid") {
    int id = 0;
    if (!ParseIntAttr(value, id)) return BadAttr(error, name, value, "an integer");
    // Stored directly: no change is raised and the texts are not reloaded here.
    textId_ = id;
  } else if (name == "userdata") {
    SetUserData(value);
  } else if (name == "tag") {
    int tag = 0;
    if (!ParseIntAttr(value, tag)) return BadAttr(error, name, value, "an integer");
    tag_ = tag;
  } else if (name == "visible") {
    bool b = true;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, name, value, "true or false");
    SetVisible(b);
  } else if (name == "enabled") {
    bool b = true;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, name, value, "true or false");
    SetEnabled(b);
  } else if (name == "width" || name == "height" || name == "minwidth" || name == "maxwidth" || name == "minheight" ||
             name == "maxheight") {
    int v = 0;
    // Negative values are rejected; accepted values go into the fields without clamping, and a
    // single layout pass is requested for all six.
    if (!ParseIntAttr(value, v) || v < 0) return BadAttr(error, name, value, "a non-negative integer");
    if (name == "width") fixedWidth_ = v;
    if (name == "height") fixedHeight_ = v;
    if (name == "minwidth") minWidth_ = v;
    if (name == "maxwidth") maxWidth_ = v;
    if (name == "minheight") minHeight_ = v;
    if (name == "maxheight") maxHeight_ = v;
    NeedLayout();
  } else if (name == "padding") {
    Insets p;
    if (!ParseInsetsAttr(value, p)) return BadAttr(error, name, value, "left,top,right,bottom");
    SetPadding(p);
  } else if (name == "float") {
    // "center" is matched ignoring case and sets both flags; any boolean value turns centring off.
    if (text::EqualsNoCase(value, "center")) {
      float_ = true;
      floatCentred_ = true;
    } else {
      bool b = false;
      if (!ParseBoolAttr(value, b)) return BadAttr(error, name, value, "true, false or center");
      float_ = b;
      floatCentred_ = false;
    }
    NeedLayout();
  } else if (name == "overlay") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, name, value, "true or false");
    overlay_ = b;
    Changed(ChangeKind::Look);
  } else if (name == "pos") {
    Rect r;
    if (!ParseRectAttr(value, r)) return BadAttr(error, name, value, "left,top,right,bottom");
    floatPos_ = r;
    NeedLayout();
  } else if (name == "textcolor" || name == "bkcolor") {
    uint32_t c = 0;
    if (!ParseColorAttr(value, c)) return BadAttr(error, name, value, "a colour #AARRGGBB");
    if (name == "textcolor") SetTextColor(c);
    if (name == "bkcolor") SetBkColor(c);
  } else if (name == "font") {
    int v = 0;
    if (!ParseIntAttr(value, v)) return BadAttr(error, name, value, "an integer");
    SetFont(v);
  } else if (name.ends_with("image") || name == "bordercolor" || name == "bordersize") {
    // Images (bkimage, foreimage, normalimage, ...) and borders are the backend's to
    // draw: a change repaints.
    if (name == "bordercolor") {
      // Border values are only checked, not stored in fields; the backend reads them from the kept
      // attribute list.
      uint32_t c = 0;
      if (!ParseColorAttr(value, c)) return BadAttr(error, name, value, "a colour #AARRGGBB");
    } else if (name == "bordersize") {
      int v = 0;
      if (!ParseIntAttr(value, v)) return BadAttr(error, name, value, "an integer");
    }
    Changed(ChangeKind::Look);
  } else if (name == "style") {
    // With a window the style applies at once and an unknown style fails; without one it is kept
    // in pendingStyle_. Names no branch knows fall through and succeed, kept only as written.
    if (window_ != nullptr) {
      if (!window_->ApplyStyle(*this, value)) {
        if (error != nullptr) *error = "unknown style \"" + std::string(value) + "\"";
        return false;
      }
    } else {
      pendingStyle_ = std::string(value);
    }
  }
  return true;
}

const std::string* Control::Attribute(std::string_view rawName) const {
  // Lowercased like SetAttribute, so lookups ignore case.
  std::string name = text::ToLower(rawName);
  for (const auto& [k, v] : attrs_) {
    if (k == name) return &v;
  }
  return nullptr;
}

bool Control::SetTimer(uint32_t timerId, uint32_t elapseMs) {
  // Timers belong to the window, so a control outside one cannot set or kill them.
  return window_ != nullptr && window_->SetTimer(this, timerId, elapseMs);
}

bool Control::KillTimer(uint32_t timerId) { return window_ != nullptr && window_->KillTimer(this, timerId); }

Control* Control::FindSubControl(std::string_view name) {
  // Checks this control before its children, depth first; an unnamed control never matches itself.
  if (!name_.empty() && text::EqualsNoCase(name_, name)) return this;
  for (int i = 0; i < ChildCount(); ++i) {
    if (Control* found = ChildAt(i)->FindSubControl(name)) return found;
  }
  return nullptr;
}

// The base control takes no clicks; Button and Option override this.
bool Control::Activate() { return false; }

void Control::SetPos(const Rect& rect) { rect_ = rect; }

void Control::RaiseNotify(NotifyKind kind, uint64_t wParam, int64_t lParam) {
  // Nothing is sent before the control joins a window.
  if (window_ == nullptr) return;
  Notify n;
  n.kind = kind;
  n.sender = this;
  n.window = window_;
  n.wParam = wParam;
  n.lParam = lParam;
  window_->SendNotify(n);
}

void Control::RaiseCustomNotify(std::string_view name, uint64_t wParam, int64_t lParam, Payload* payload) {
  if (window_ == nullptr) return;
  Notify n;
  n.kind = NotifyKind::Custom;
  n.customName = name;
  n.sender = this;
  n.window = window_;
  n.wParam = wParam;
  n.lParam = lParam;
  n.payload = payload;
  window_->SendNotify(n);
}

void Control::NeedLayout() {
  if (window_ != nullptr) window_->InvalidateLayout();
}

void Control::Changed(ChangeKind kind, int row, int column) {
  // Changes before realisation are dropped; the backend picks up the current state when
  // CreateNativeWindow realises the whole tree.
  if (window_ != nullptr && window_->IsRealised()) window_->ControlChanged(*this, Change{kind, row, column});
}

// ---------------------------------------------------------------------------------
// ControlGuard

ControlGuard::ControlGuard(const Control& control) : id_(control.Id()) {
  // Keeps the id and the window's handle rather than pointers, so Alive can be asked after either
  // has been destroyed; outside a window the handle stays 0 and Alive is false.
  if (Window* w = control.GetWindow()) window_ = w->Handle();
}

bool ControlGuard::Alive() const {
  Toolkit* tk = Toolkit::Current();
  // Every step must succeed: a current toolkit, a window still known by that handle, and the
  // control still found in it by id.
  Window* w = tk != nullptr && window_ != 0 ? tk->FromHandle(window_) : nullptr;
  return w != nullptr && w->FindControlById(id_) != nullptr;
}

std::vector<Control*> Subtree(Control* root) {
  std::vector<Control*> out;
  std::vector<Control*> stack{root};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    out.push_back(c);
    // Children are pushed last to first so they pop in index order: root with children A (child
    // A1) and B gives root, A, A1, B.
    for (int i = c->ChildCount() - 1; i >= 0; --i) stack.push_back(c->ChildAt(i));
  }
  return out;
}

}  // namespace velmora::ui
