// table_layout.h: one of the layouts (ui/layouts.h includes them all).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// Children in rows of `Columns()` equal cells.
class TableLayout : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::TableLayout; }
  std::string_view ClassName() const override { return "TableLayout"; }
  bool IsA(std::string_view typeName) const override;
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  int ItemHeight() const { return itemHeight_; }
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;
  void SetPos(const Rect& rect) override;

 private:
  int columns_ = 1;
  int itemHeight_ = 0;
};

}  // namespace velmora::ui
