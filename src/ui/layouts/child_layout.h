// child_layout.h: one of the layouts (ui/layouts.h includes them all).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/layouts/container.h"

namespace velmora::ui {

// A container filled from another layout file ("xmlfile"): its one child is that
// file's root control. Texts inside come from that file's language file.
class ChildLayout : public Container {
 public:
  ControlKind Kind() const override { return ControlKind::ChildLayout; }
  std::string_view ClassName() const override { return "ChildLayout"; }
  bool IsA(std::string_view typeName) const override;
  const std::string& XmlFile() const { return xmlFile_; }
  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;

 private:
  std::string xmlFile_;
};

}  // namespace velmora::ui
