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

 protected:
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
};

}  // namespace velmora::ui
