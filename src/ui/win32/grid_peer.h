// A grid: a SysListView32 report view whose items are callbacks into the core's cells
// (LVS_OWNERDATA for virtual grids); check-box columns are a callback state image
// that only the core changes (internal to ui/win32; docs/ui-win32.md).
#pragma once

#include <vector>

#include "ui/win32/native_peer.h"

namespace velmora::ui {
class Grid;
}

namespace velmora::ui::win32 {

class GridPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  NativeSpec Spec(Control& c) override;
  void Created(Control& c) override;
  void Mirror(Control& c, const Change& change) override;
  void Placed(Control& c) override;
  LRESULT OnNotify(Control& c, NMHDR* nm) override;
  bool ShowsCjk(const Control& c) const override;
  bool OnKey(Control& c, const MSG& m) override;

 private:
  void MirrorSelection(Grid& g);
  void MirrorColumns(Grid& g);
  // The native widths of the columns: fixed ones scaled, the others sharing the room.
  std::vector<int> ColumnWidths(Grid& g) const;
  void MirrorRows(Grid& g);
  LRESULT OnDispInfo(Grid& g, NMHDR* nm);

  std::vector<char> drawn_;  // virtual rows filled since the last Rows change
  int checkColumn_ = -1;
};

}  // namespace velmora::ui::win32
