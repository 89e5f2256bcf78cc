// The two tree control types the layouts may name besides the message view:
// "CTreeShellUI" (a folder tree; no window of the wizard shows one) and
// "CTreeDeviceUI" (the device tree of the device-and-printer information dialog).
// Both are the toolkit's tree with their own class name, so a layout writes
// <TreeDevice custombasedfrom="TreeView" .../> or names the registered class; what
// the device tree lists is filled in by the dialog that hosts it.
#pragma once

#include <string_view>

#include "ui/toolkit.h"
#include "ui/controls/tree.h"

namespace velmora::wizard {

class CTreeShellUI : public ui::TreeView {
 public:
  std::string_view ClassName() const override { return "TreeShellUI"; }
  bool IsA(std::string_view typeName) const override;
};

class CTreeDeviceUI : public ui::TreeView {
 public:
  std::string_view ClassName() const override { return "TreeDeviceUI"; }
  bool IsA(std::string_view typeName) const override;
};

// Registers "CTreeShellUI" and "CTreeDeviceUI" with the toolkit's control factory.
void RegisterTreeControls(ui::Toolkit& toolkit);

}  // namespace velmora::wizard
