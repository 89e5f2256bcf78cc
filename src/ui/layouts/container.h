// container.h: the control that holds others; the layouts derive from it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

// A control that holds others. Children are owned; they are placed one over the
// other in the inset area (layouts below place them otherwise).
class Container : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::Container; }
  std::string_view ClassName() const override { return "Container"; }
  bool IsA(std::string_view typeName) const override;

  int ChildCount() const override { return static_cast<int>(children_.size()); }
  Control* ChildAt(int index) const override;
  int IndexOf(const Control* child) const;

  // Adds a child (at the end, or before `index`); returns it. A child added to a
  // container that is in a created window joins that window at once.
  Control* Add(std::unique_ptr<Control> child);
  Control* AddAt(std::unique_ptr<Control> child, int index);
  template <typename T>
  T* AddNew() {
    return static_cast<T*>(Add(std::make_unique<T>()));
  }
  // Removes and destroys a child (false when it is not a child of this container).
  bool Remove(Control* child);
  void RemoveAll();

  const Insets& Inset() const { return inset_; }
  void SetInset(const Insets& inset);
  int ChildPadding() const { return childPadding_; }
  void SetChildPadding(int padding);

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;
  void SetPos(const Rect& rect) override;

  // Vertical scrolling (`vscrollbar="true"`): when the children need more height than
  // the inset area has, they are laid out at the height they need, moved up by the
  // scroll position, and clipped by the container (Control::VisibleRect).
  // ScrollRange: how far they can move (0: everything fits); ScrollPage: the inset
  // area's height. Set by every layout pass.
  bool HasVScrollBar() const { return vscroll_; }
  int ScrollPos() const { return scrollPos_; }
  int ScrollRange() const { return scrollRange_; }
  int ScrollPage() const { return scrollPage_; }
  // Moves the children to a position (clamped to 0..ScrollRange); a change raises
  // ChangeKind::Value and a layout pass. UserScroll: by a number of pixels (the
  // wheel, the scroll bar's arrows; negative: up).
  void SetScrollPos(int y);
  void UserScroll(int deltaPixels) { SetScrollPos(ClampCoordinate(0LL + scrollPos_ + deltaPixels)); }

 protected:
  // The area the children are laid out in: the inset area, or — scrolling — the
  // height they need, moved up by the scroll position (updates range and page).
  Rect ChildArea(const Rect& rect);
  // A child was added or removed.
  virtual void OnChildrenChanged() {}
  // Places the floating children (every layout calls it after its own flow).
  void PlaceFloats(const Rect& rect);
  // The size a child takes on one axis given the room for it.
  static int Clamp(int v, int minV, int maxV);
  // The fixed width and height of a control, from the left and top of `r`.
  static void ApplyFixedSize(Rect& r, const Control& c);

  std::vector<std::unique_ptr<Control>> children_;
  Insets inset_;
  int childPadding_ = 0;
  bool vscroll_ = false;
  int scrollPos_ = 0;
  int scrollRange_ = 0;
  int scrollPage_ = 0;
};

}  // namespace velmora::ui
