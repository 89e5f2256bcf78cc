// combo.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

// A drop-down list, optionally with an edit box (editable="true"): its Text() is the
// box's text. Choosing an item sets the text to the item's.
class Combo : public Control {
 public:
  struct Item {
    std::string text;
    std::string userData;
    int64_t tag = 0;
    int textId = 0;
    std::string layoutText;
  };

  ControlKind Kind() const override { return ControlKind::Combo; }
  std::string_view ClassName() const override { return "Combo"; }
  bool IsA(std::string_view typeName) const override;

  int ItemCount() const { return static_cast<int>(items_.size()); }
  const Item& ItemAt(int index) const { return items_.at(static_cast<size_t>(index)); }
  const std::vector<Item>& Items() const { return items_; }
  int AddItem(std::string_view text, std::string_view userData = "", int64_t tag = 0);
  void SetItemText(int index, std::string_view text);
  bool RemoveItem(int index);
  void RemoveAll();
  // Index of the first item with that text (exact), or -1.
  int FindItem(std::string_view text) const;

  int CurSel() const { return curSel_; }
  // Selects an item (-1: none); "selectchanged" when notify and it changed.
  bool SelectItem(int index, bool notify = true);
  bool IsEditable() const { return editable_; }

  // The user chose an item / typed into the box (editable only).
  bool UserSelect(int index);
  bool UserType(std::string_view text);

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  friend class LayoutBuilder;
  friend class Window;
  std::vector<Item> items_;
  int curSel_ = -1;
  bool editable_ = false;
};

}  // namespace velmora::ui
