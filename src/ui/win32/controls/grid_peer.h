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
  ~GridPeer() override;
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
  // A column whose native width is not the one the backend gave it was resized by the
  // user: the core learns it (where the header's notification did not reach it).
  void TakeUserWidths(Grid& g);
  void MirrorRows(Grid& g);
  LRESULT OnDispInfo(Grid& g, NMHDR* nm);
  // Rows as tall as the tallest row needs (the list view has one item height):
  // rows first..last are measured (all of them, forgetting the tallest so far, when
  // first < 1); the height is applied when it changed.
  void MeasureRows(Grid& g, int first, int last);
  // A cell whose text has line breaks, drawn by the backend; false: the list view's.
  bool DrawLines(Grid& g, NMLVCUSTOMDRAW* cd);

  std::vector<char> drawn_;  // virtual rows filled since the last Rows change
  int checkColumn_ = -1;
  int tallest_ = 0;                    // native pixels; 0 = the list view's own height
  int lineHeight_ = 0;                 // the font's, measured by the last full pass
  std::vector<int> given_;             // the column widths the backend set
  HIMAGELIST heightList_ = nullptr;    // an empty image list that sets the item height
};

}  // namespace velmora::ui::win32
