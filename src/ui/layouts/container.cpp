// The container (see container.h).
#include "ui/layouts/container.h"

#include "ui/min_size.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Container::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "Container") || Control::IsA(typeName);
}

// An out-of-range index, negative included, gives nullptr rather than failing.
Control* Container::ChildAt(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Linear search by pointer identity; -1 when the control is not a direct child of this container.
int Container::IndexOf(const Control* child) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

Control* Container::Add(std::unique_ptr<Control> child) { return AddAt(std::move(child), ChildCount()); }

// Refuses a null child or one that already has a parent, returning nullptr; an index outside
// 0..ChildCount appends. OnChildrenChanged runs after insertion but before the window attaches the
// subtree, so a TabLayout has already set page visibility by then.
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

// The subtree leaves the window while still linked here; the child is then unlinked and destroyed
// before OnChildrenChanged, so overrides see the new child list.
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

// Each child goes through Remove, so the window detach and the hook run once per child; taking
// from the back avoids shifting the rest.
void Container::RemoveAll() {
  while (!children_.empty()) Remove(children_.back().get());
}

void Container::SetInset(const Insets& inset) {
  inset_ = inset;
  NeedLayout();
}

void Container::SetChildPadding(int padding) {
  // A negative padding is stored as 0.
  childPadding_ = std::max(0, padding);
  NeedLayout();
}

// Known names are checked here; a bad value returns BadAttr's result without reaching Control.
// Every name, handled or not, then goes to Control::SetAttribute.
bool Container::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "inset") {
    Insets in;
    if (!ParseInsetsAttr(value, in)) return BadAttr(error, n, value, "left,top,right,bottom");
    SetInset(in);
  } else if (n == "childpadding") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return BadAttr(error, n, value, "a non-negative integer");
    SetChildPadding(v);
  } else if (n == "vscrollbar") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    vscroll_ = b;
    // Turning scrolling off resets the position so the children are not left shifted up.
    if (!b) scrollPos_ = 0;
    NeedLayout();
  }
  return Control::SetAttribute(name, value, error);
}

// Clamped against the range of the last layout pass; before any pass the range is 0, so every
// position becomes 0.
void Container::SetScrollPos(int y) {
  y = std::clamp(y, 0, scrollRange_);
  if (y == scrollPos_) return;
  scrollPos_ = y;
  NeedLayout();
  Changed(ChangeKind::Value);
}

Rect Container::ChildArea(const Rect& rect) {
  Rect avail = Deflate(rect, inset_);
  if (!vscroll_) return avail;
  const Insets& in = inset_;
  // In 64 bits: content height less the vertical insets, e.g. content 500 with insets 10 and 10
  // gives 480.
  const long long needed = 0LL + ContentSize(*this).cy - in.top - in.bottom;
  scrollPage_ = std::max(0, avail.Height());
  // With a 200-pixel page the range is 480 - 200 = 280; a stored position beyond a shrunken range
  // is pulled back.
  scrollRange_ = ClampCoordinate(std::max(0LL, needed - scrollPage_));
  scrollPos_ = std::clamp(scrollPos_, 0, scrollRange_);
  if (scrollRange_ == 0) return avail;
  // Children get the full needed height, starting scrollPos above the inset top: top 10 and
  // position 50 give -40..440.
  avail.top = ClampCoordinate(0LL + avail.top - scrollPos_);
  avail.bottom = ClampCoordinate(0LL + avail.top + needed);
  return avail;
}

// A min or max of 0 or less means no bound, and the result is never negative; e.g. Clamp(50, 80,
// 0) gives 80.
int Container::Clamp(int v, int minV, int maxV) {
  if (minV > 0 && v < minV) v = minV;
  if (maxV > 0 && v > maxV) v = maxV;
  return std::max(0, v);
}

// Only positive fixed sizes override; right and bottom are summed in 64 bits and clamped to the
// coordinate range.
void Container::ApplyFixedSize(Rect& r, const Control& c) {
  if (c.FixedWidth() > 0) r.right = ClampCoordinate(0LL + r.left + c.FixedWidth());
  if (c.FixedHeight() > 0) r.bottom = ClampCoordinate(0LL + r.top + c.FixedHeight());
}

// ChildArea also refreshes the scroll range; each visible non-floating child gets the whole area
// less its own padding, so they lie one over the other.
void Container::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  Rect avail = ChildArea(rect);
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
    // A centred float takes its fixed size, or the container's full size, centred in the whole
    // rect rather than the inset area: width 300 and fixed 100 give left + 100.
    if (c->FloatCentred()) {
      const long long w = c->FixedWidth() > 0 ? c->FixedWidth() : width;
      const long long h = c->FixedHeight() > 0 ? c->FixedHeight() : height;
      const long long left = rect.left + (width - w) / 2;
      const long long top = rect.top + (height - h) / 2;
      r = LayoutRect(left, top, left + w, top + h);
    } else {
      // Otherwise FloatPos is an offset rect from the container's top-left; positive fixed sizes
      // then replace its right and bottom.
      const Rect& p = c->FloatPos();
      r = LayoutRect(0LL + rect.left + p.left, 0LL + rect.top + p.top, 0LL + rect.left + p.right,
                     0LL + rect.top + p.bottom);
      ApplyFixedSize(r, *c);
    }
    c->SetPos(r);
  }
}

}  // namespace velmora::ui
