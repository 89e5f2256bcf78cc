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

std::atomic<ControlId> g_nextControlId{1};

bool Bad(std::string* error, std::string_view name, std::string_view value, std::string_view expected) {
  if (error != nullptr) {
    *error = "attribute \"" + std::string(name) + "\": bad value \"" + std::string(value) + "\" (" +
             std::string(expected) + " expected)";
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Control

Control::Control() : id_(g_nextControlId.fetch_add(1)) {}

Control::~Control() = default;

bool Control::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, ClassName()) || text::EqualsNoCase(typeName, "Control");
}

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

void Control::SetTipValue(std::string_view tipValue) {
  if (tipValue == tipValue_) return;
  tipValue_ = std::string(tipValue);
  Changed(ChangeKind::Tooltip);
}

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
  NeedLayout();
  if (visible && IsVisible()) {
    // Walk the subtree that has just become visible.
    std::vector<Control*> stack{this};
    while (!stack.empty()) {
      Control* c = stack.back();
      stack.pop_back();
      c->OnShown();
      for (int i = 0; i < c->ChildCount(); ++i) {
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
}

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
  for (const Control* p = parent_; p != nullptr; p = p->parent_) r = r.Intersect(p->rect_);
  return r;
}

bool Control::SetAttribute(std::string_view rawName, std::string_view value, std::string* error) {
  std::string name = text::ToLower(rawName);
  // Keep every attribute as written (the backend reads images and the like here).
  bool kept = false;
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
    if (!ParseIntAttr(value, id)) return Bad(error, name, value, "an integer");
    textId_ = id;
  } else if (name == "userdata") {
    SetUserData(value);
  } else if (name == "tag") {
    int tag = 0;
    if (!ParseIntAttr(value, tag)) return Bad(error, name, value, "an integer");
    tag_ = tag;
  } else if (name == "visible") {
    bool b = true;
    if (!ParseBoolAttr(value, b)) return Bad(error, name, value, "true or false");
    SetVisible(b);
  } else if (name == "enabled") {
    bool b = true;
    if (!ParseBoolAttr(value, b)) return Bad(error, name, value, "true or false");
    SetEnabled(b);
  } else if (name == "width" || name == "height" || name == "minwidth" || name == "maxwidth" || name == "minheight" ||
             name == "maxheight") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return Bad(error, name, value, "a non-negative integer");
    if (name == "width") fixedWidth_ = v;
    if (name == "height") fixedHeight_ = v;
    if (name == "minwidth") minWidth_ = v;
    if (name == "maxwidth") maxWidth_ = v;
    if (name == "minheight") minHeight_ = v;
    if (name == "maxheight") maxHeight_ = v;
    NeedLayout();
  } else if (name == "padding") {
    Insets p;
    if (!ParseInsetsAttr(value, p)) return Bad(error, name, value, "left,top,right,bottom");
    SetPadding(p);
  } else if (name == "float") {
    if (text::EqualsNoCase(value, "center")) {
      float_ = true;
      floatCentred_ = true;
    } else {
      bool b = false;
      if (!ParseBoolAttr(value, b)) return Bad(error, name, value, "true, false or center");
      float_ = b;
      floatCentred_ = false;
    }
    NeedLayout();
  } else if (name == "pos") {
    Rect r;
    if (!ParseRectAttr(value, r)) return Bad(error, name, value, "left,top,right,bottom");
    floatPos_ = r;
    NeedLayout();
  } else if (name == "textcolor" || name == "bkcolor" || name == "bordercolor") {
    uint32_t c = 0;
    if (!ParseColorAttr(value, c)) return Bad(error, name, value, "a colour #AARRGGBB");
    if (name == "textcolor") SetTextColor(c);
    if (name == "bkcolor") SetBkColor(c);
  } else if (name == "font" || name == "bordersize") {
    int v = 0;
    if (!ParseIntAttr(value, v)) return Bad(error, name, value, "an integer");
    if (name == "font") SetFont(v);
  } else if (name == "style") {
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
  std::string name = text::ToLower(rawName);
  for (const auto& [k, v] : attrs_) {
    if (k == name) return &v;
  }
  return nullptr;
}

bool Control::SetTimer(uint32_t timerId, uint32_t elapseMs) {
  return window_ != nullptr && window_->SetTimer(this, timerId, elapseMs);
}

bool Control::KillTimer(uint32_t timerId) { return window_ != nullptr && window_->KillTimer(this, timerId); }

Control* Control::FindSubControl(std::string_view name) {
  if (!name_.empty() && text::EqualsNoCase(name_, name)) return this;
  for (int i = 0; i < ChildCount(); ++i) {
    if (Control* found = ChildAt(i)->FindSubControl(name)) return found;
  }
  return nullptr;
}

bool Control::Activate() { return false; }

void Control::SetPos(const Rect& rect) { rect_ = rect; }

void Control::RaiseNotify(NotifyKind kind, uint64_t wParam, int64_t lParam) {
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
  if (window_ != nullptr && window_->IsRealised()) window_->ControlChanged(*this, Change{kind, row, column});
}

// ---------------------------------------------------------------------------------
// ControlGuard

ControlGuard::ControlGuard(const Control& control) : id_(control.Id()) {
  if (Window* w = control.GetWindow()) window_ = w->Handle();
}

bool ControlGuard::Alive() const {
  Toolkit* tk = Toolkit::Current();
  Window* w = tk != nullptr && window_ != 0 ? tk->FromHandle(window_) : nullptr;
  return w != nullptr && w->FindControlById(id_) != nullptr;
}

// ---------------------------------------------------------------------------------
// Container

bool Container::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "Container") || Control::IsA(typeName);
}

Control* Container::ChildAt(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int Container::IndexOf(const Control* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

Control* Container::Add(std::unique_ptr<Control> child) { return AddAt(std::move(child), ChildCount()); }

Control* Container::AddAt(std::unique_ptr<Control> child, int index) {
  if (!child || child->parent_ != nullptr) return nullptr;
  if (index < 0 || index > ChildCount()) index = ChildCount();
  Control* raw = child.get();
  raw->parent_ = this;
  children_.insert(children_.begin() + index, std::move(child));
  OnChildrenChanged();
  if (GetWindow() != nullptr) GetWindow()->AttachSubtree(raw);
  NeedLayout();
  return raw;
}

bool Container::Remove(Control* child) {
  int index = IndexOf(child);
  if (index < 0) return false;
  if (GetWindow() != nullptr) GetWindow()->DetachSubtree(child);
  std::unique_ptr<Control> owned = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  owned->parent_ = nullptr;
  owned.reset();
  OnChildrenChanged();
  NeedLayout();
  return true;
}

void Container::RemoveAll() {
  while (!children_.empty()) Remove(children_.back().get());
}

void Container::SetInset(const Insets& inset) {
  inset_ = inset;
  NeedLayout();
}

void Container::SetChildPadding(int padding) {
  childPadding_ = std::max(0, padding);
  NeedLayout();
}

bool Container::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "inset") {
    Insets in;
    if (!ParseInsetsAttr(value, in)) return Bad(error, n, value, "left,top,right,bottom");
    SetInset(in);
  } else if (n == "childpadding") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return Bad(error, n, value, "a non-negative integer");
    SetChildPadding(v);
  }
  return Control::SetAttribute(name, value, error);
}

int Container::Clamp(int v, int minV, int maxV) {
  if (minV > 0 && v < minV) v = minV;
  if (maxV > 0 && v > maxV) v = maxV;
  return std::max(0, v);
}

namespace {

// A rectangle from 64-bit sums, each coordinate saturated (geometry.h).
Rect LayoutRect(long long left, long long top, long long right, long long bottom) {
  return Rect{ClampCoordinate(left), ClampCoordinate(top), ClampCoordinate(right), ClampCoordinate(bottom)};
}

// The fixed width and height of a control, from the left and top of `r`.
void ApplyFixedSize(Rect& r, const Control& c) {
  if (c.FixedWidth() > 0) r.right = ClampCoordinate(0LL + r.left + c.FixedWidth());
  if (c.FixedHeight() > 0) r.bottom = ClampCoordinate(0LL + r.top + c.FixedHeight());
}

}  // namespace

void Container::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  Rect avail = Deflate(rect, inset_);
  for (auto& c : children_) {
    if (!c->OwnVisible() || c->IsFloat()) continue;
    Rect r = Deflate(avail, c->Padding());
    ApplyFixedSize(r, *c);
    c->SetPos(r);
  }
  PlaceFloats(rect);
}

void Container::PlaceFloats(const Rect& rect) {
  for (auto& c : children_) {
    if (!c->OwnVisible() || !c->IsFloat()) continue;
    Rect r;
    const long long width = 0LL + rect.right - rect.left;
    const long long height = 0LL + rect.bottom - rect.top;
    if (c->FloatCentred()) {
      const long long w = c->FixedWidth() > 0 ? c->FixedWidth() : width;
      const long long h = c->FixedHeight() > 0 ? c->FixedHeight() : height;
      const long long left = rect.left + (width - w) / 2;
      const long long top = rect.top + (height - h) / 2;
      r = LayoutRect(left, top, left + w, top + h);
    } else {
      const Rect& p = c->FloatPos();
      r = LayoutRect(0LL + rect.left + p.left, 0LL + rect.top + p.top, 0LL + rect.left + p.right,
                     0LL + rect.top + p.bottom);
      ApplyFixedSize(r, *c);
    }
    c->SetPos(r);
  }
}

// ---------------------------------------------------------------------------------
// Layouts

namespace {

// Lays children along one axis: fixed sizes first, the rest shared equally. The sums
// run in 64 bits: a layout may give any int as a size or a padding.
template <bool kVertical>
void FlowLayout(const std::vector<std::unique_ptr<Control>>& children, const Rect& avail, int childPadding,
                int (*clamp)(int, int, int)) {
  std::vector<Control*> flow;
  for (const auto& c : children) {
    if (c->OwnVisible() && !c->IsFloat()) flow.push_back(c.get());
  }
  if (flow.empty()) return;
  auto mainFixed = [](Control* c) { return kVertical ? c->FixedHeight() : c->FixedWidth(); };
  auto mainPad = [](Control* c) {
    return kVertical ? 0LL + c->Padding().top + c->Padding().bottom : 0LL + c->Padding().left + c->Padding().right;
  };
  const long long total = kVertical ? 0LL + avail.bottom - avail.top : 0LL + avail.right - avail.left;
  long long fixed = static_cast<long long>(childPadding) * static_cast<long long>(flow.size() - 1);
  long long autoCount = 0;
  for (Control* c : flow) {
    fixed += mainPad(c);
    if (mainFixed(c) > 0) fixed += mainFixed(c);
    else ++autoCount;
  }
  const long long remaining = std::max(0LL, total - fixed);
  const long long per = autoCount > 0 ? remaining / autoCount : 0;
  const long long extra = autoCount > 0 ? remaining % autoCount : 0;
  long long autoSeen = 0;
  long long pos = kVertical ? avail.top : avail.left;
  for (Control* c : flow) {
    const Insets& pad = c->Padding();
    int size;
    if (mainFixed(c) > 0) {
      size = mainFixed(c);
    } else {
      ++autoSeen;
      size = ClampCoordinate(per + (autoSeen == autoCount ? extra : 0));
    }
    Rect r;
    if (kVertical) {
      size = clamp(size, c->MinHeight(), c->MaxHeight());
      pos += pad.top;
      int w = c->FixedWidth() > 0 ? c->FixedWidth() : ClampCoordinate(0LL + avail.Width() - pad.left - pad.right);
      w = clamp(w, c->MinWidth(), c->MaxWidth());
      r = LayoutRect(0LL + avail.left + pad.left, pos, 0LL + avail.left + pad.left + w, pos + size);
      pos += 0LL + size + pad.bottom + childPadding;
    } else {
      size = clamp(size, c->MinWidth(), c->MaxWidth());
      pos += pad.left;
      int h = c->FixedHeight() > 0 ? c->FixedHeight() : ClampCoordinate(0LL + avail.Height() - pad.top - pad.bottom);
      h = clamp(h, c->MinHeight(), c->MaxHeight());
      r = LayoutRect(pos, 0LL + avail.top + pad.top, pos + size, 0LL + avail.top + pad.top + h);
      pos += 0LL + size + pad.right + childPadding;
    }
    c->SetPos(r);
  }
}

}  // namespace

bool HorizontalLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "HorizontalLayout") || Container::IsA(typeName);
}

void HorizontalLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  FlowLayout<false>(children_, Deflate(rect, inset_), childPadding_, &Container::Clamp);
  PlaceFloats(rect);
}

bool VerticalLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "VerticalLayout") || Container::IsA(typeName);
}

void VerticalLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  FlowLayout<true>(children_, Deflate(rect, inset_), childPadding_, &Container::Clamp);
  PlaceFloats(rect);
}

bool TableLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TableLayout") || Container::IsA(typeName);
}

void TableLayout::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  NeedLayout();
}

bool TableLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "columns" || n == "itemheight") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < (n == "columns" ? 1 : 0))
      return Bad(error, n, value, n == "columns" ? "a positive integer" : "a non-negative integer");
    if (n == "columns") SetColumns(v);
    else itemHeight_ = v;
  }
  return Container::SetAttribute(name, value, error);
}

void TableLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  Rect avail = Deflate(rect, inset_);
  std::vector<Control*> flow;
  for (const auto& c : children_) {
    if (c->OwnVisible() && !c->IsFloat()) flow.push_back(c.get());
  }
  const long long cellW = (0LL + avail.Width() - static_cast<long long>(childPadding_) * (columns_ - 1)) / columns_;
  long long top = avail.top;
  for (size_t start = 0; start < flow.size(); start += static_cast<size_t>(columns_)) {
    size_t end = std::min(flow.size(), start + static_cast<size_t>(columns_));
    int rowH = itemHeight_;
    if (rowH == 0) {
      for (size_t i = start; i < end; ++i) rowH = std::max(rowH, flow[i]->FixedHeight());
      if (rowH == 0) rowH = 30;
    }
    for (size_t i = start; i < end; ++i) {
      const long long col = static_cast<long long>(i - start);
      const long long left = avail.left + col * (cellW + childPadding_);
      Rect r = Deflate(LayoutRect(left, top, left + cellW, top + rowH), flow[i]->Padding());
      ApplyFixedSize(r, *flow[i]);
      flow[i]->SetPos(r);
    }
    top += 0LL + rowH + childPadding_;
  }
  PlaceFloats(rect);
}

bool TabLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TabLayout") || Container::IsA(typeName);
}

Control* TabLayout::SelectedItem() const { return ChildAt(curSel_); }

bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= ChildCount()) return false;
  curSel_ = index;
  ApplySelection();
  Changed(ChangeKind::Selection);
  return true;
}

bool TabLayout::SelectItem(std::string_view childName) {
  for (int i = 0; i < ChildCount(); ++i) {
    if (text::EqualsNoCase(ChildAt(i)->Name(), childName)) return SelectItem(i);
  }
  return false;
}

bool TabLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  if (text::EqualsNoCase(name, "selectedid")) {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return Bad(error, "selectedid", value, "a non-negative integer");
    curSel_ = v;
    ApplySelection();
  }
  return Container::SetAttribute(name, value, error);
}

void TabLayout::OnChildrenChanged() { ApplySelection(); }

void TabLayout::ApplySelection() {
  for (int i = 0; i < ChildCount(); ++i) ChildAt(i)->SetVisible(i == curSel_);
}

bool ChildLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "ChildLayout") || Container::IsA(typeName);
}

bool ChildLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  if (text::EqualsNoCase(name, "xmlfile")) xmlFile_ = std::string(value);
  return Container::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
