// A grid (see grid_peer.h).
#include "ui/win32/controls/grid_peer.h"

#include <algorithm>

#include "ui/controls/grid.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

namespace {

// These are full-row selection and double buffering. MirrorColumns adds or removes the check-box
// style depending on the columns.
constexpr DWORD kExStyles = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;

}  // namespace

// Only the image list this peer created is destroyed.
GridPeer::~GridPeer() {
  if (heightList_ != nullptr) ImageList_Destroy(heightList_);
}

NativeSpec GridPeer::Spec(Control& c) {
  auto& g = static_cast<Grid&>(c);
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
  // With LVS_OWNERDATA the list view keeps only a count and asks for every item through
  // OnDispInfo.
  if (g.IsVirtual()) style |= LVS_OWNERDATA;
  return NativeSpec{WC_LISTVIEWW, style, WS_EX_CLIENTEDGE, {}};
}

void GridPeer::Created(Control& c) {
  auto& g = static_cast<Grid&>(c);
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kExStyles);
  // The state image becomes a callback, so check images are asked for in OnDispInfo and come from
  // the core.
  SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  // The columns come first, because they set checkColumn_ and the check-box style that the rows
  // rely on; the rows are then measured.
  MirrorColumns(g);
  MirrorRows(g);
  MeasureRows(g, 0, 0);
}

void GridPeer::Mirror(Control& c, const Change& change) {
  auto& g = static_cast<Grid&>(c);
  switch (change.kind) {
    case ChangeKind::Items:
    case ChangeKind::Selection:
      MirrorSelection(g);
      break;
    case ChangeKind::Columns:
      MirrorColumns(g);
      MeasureRows(g, 0, 0);
      break;
    case ChangeKind::Rows: {
      // The old count is read before MirrorRows so that a shrink can be spotted.
      int had = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
      MirrorRows(g);
      // Rows gone or emptied may have been the tallest; added rows are empty.
      if (g.DataRowCount() < had || g.IsVirtual()) MeasureRows(g, 0, 0);
      break;
    }
    case ChangeKind::Cells:
      // Core rows count from 1 and native items from 0, so row 3 redraws item 2. Row 0 is the
      // header, and a negative row stands for every cell.
      if (change.row >= 1) {
        MeasureRows(g, change.row, change.row);
        SendMessageW(hwnd_, LVM_REDRAWITEMS, static_cast<WPARAM>(change.row - 1), static_cast<LPARAM>(change.row - 1));
      } else if (change.row == 0) {
        MirrorColumns(g);
      } else {
        MeasureRows(g, 0, 0);
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      break;
    case ChangeKind::Look:
      NativePeer::Mirror(c, change);
      break;
    default:
      break;
  }
}

bool GridPeer::ShowsCjk(const Control& c) const {
  const auto& g = static_cast<const Grid&>(c);
  bool cjk = HasCjk(c.Text());
  for (int i = 0; i < g.ColumnCount() && !cjk; ++i) cjk = HasCjk(g.ColumnAt(i).text);
  // Only the first 50 data rows are scanned; a grid of 1000 rows checks rows 1 to 50. Every loop
  // stops at the first hit.
  for (int row = 1; row <= std::min(g.DataRowCount(), 50) && !cjk; ++row) {
    for (int col = 0; col < g.ColumnCount() && !cjk; ++col) cjk = HasCjk(g.CellText(row, col));
  }
  return cjk;
}

void GridPeer::MirrorSelection(Grid& g) {
  Quiet q(frame_.backend);
  int n = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
  LVITEMW it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = 0;
  // Item index -1 applies to every item, so selection and focus are cleared everywhere first.
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
  int sel = g.SelectedRow();
  int cur = g.CurrentRow();
  // A row of 0 or one past the native count leaves nothing selected or focused.
  if (sel >= 1 && sel <= n) {
    it.state = LVIS_SELECTED;
    it.stateMask = LVIS_SELECTED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(sel - 1), reinterpret_cast<LPARAM>(&it));
  }
  if (cur >= 1 && cur <= n) {
    it.state = LVIS_FOCUSED;
    it.stateMask = LVIS_FOCUSED;
    SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(cur - 1), reinterpret_cast<LPARAM>(&it));
    SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cur - 1), FALSE);
  }
}

std::vector<int> GridPeer::ColumnWidths(Grid& g) const {
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  int room = rc.right - rc.left;
  // Before the window has a size its client width is 0. The room is then estimated from the layout
  // width, less a vertical scroll bar and 4 px.
  if (room <= 0) room = frame_.Scale(g.GetRect().Width()) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  int fixed = 0, shared = 0;
  for (int i = 0; i < g.ColumnCount(); ++i) {
    if (g.ColumnAt(i).width > 0) fixed += frame_.Scale(g.ColumnAt(i).width);
    else ++shared;
  }
  // For example, with room 500, fixed 200 and 2 shared columns, each gets 150. If the fixed widths
  // fill the room, each shared column still gets Scale(40).
  int share = shared > 0 ? std::max(frame_.Scale(40), (room - fixed) / shared) : 0;
  std::vector<int> out;
  for (int i = 0; i < g.ColumnCount(); ++i) out.push_back(g.ColumnAt(i).width > 0 ? frame_.Scale(g.ColumnAt(i).width) : share);
  return out;
}

void GridPeer::TakeUserWidths(Grid& g) {
  for (size_t i = 0; i < given_.size() && static_cast<int>(i) < g.ColumnCount(); ++i) {
    int now = static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    // Native pixels go back to 96-dpi units; for example, 150 px at 144 dpi gives 100. The max
    // keeps the result at least 1, and a width of 0 is skipped.
    if (now > 0 && now != given_[i]) g.UserResizeColumn(static_cast<int>(i), std::max(1, MulDiv(now, 96, static_cast<int>(frame_.dpi))));
  }
}

void GridPeer::MirrorColumns(Grid& g) {
  // The user's widths are saved into the core before the columns are deleted, so the rebuild keeps
  // them.
  TakeUserWidths(g);
  Quiet q(frame_.backend);
  // Column 0 is deleted until the call fails, which leaves no columns.
  while (SendMessageW(hwnd_, LVM_DELETECOLUMN, 0, 0)) {
  }
  checkColumn_ = -1;
  std::vector<int> widths = ColumnWidths(g);
  for (int i = 0; i < g.ColumnCount(); ++i) {
    const Grid::Column& col = g.ColumnAt(i);
    // Only the first check-box column gets the native check images.
    if (col.type == CellType::CheckBox && checkColumn_ < 0) checkColumn_ = i;
    std::wstring t = Wide(col.text);
    LVCOLUMNW lc{};
    lc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // t outlives the insert that reads pszText.
    lc.pszText = t.data();
    lc.cx = widths[static_cast<size_t>(i)];
    lc.iSubItem = i;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lc));
  }
  // given_ records the widths set here, so TakeUserWidths can spot what the user changed.
  given_ = widths;
  DWORD exs = kExStyles | (checkColumn_ >= 0 ? LVS_EX_CHECKBOXES : 0);
  // LVS_EX_CHECKBOXES is in the mask, so the style is also cleared when there is no check column.
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, kExStyles | LVS_EX_CHECKBOXES, exs);
  if (g.ColumnCount() == 0 || (g.ColumnCount() == 1 && g.ColumnAt(0).text.empty()))
    SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) | LVS_NOCOLUMNHEADER);
  ApplyFont(frame_, g);
}

void GridPeer::MirrorRows(Grid& g) {
  int n = g.DataRowCount();
  {
    Quiet q(frame_.backend);
    if (g.IsVirtual()) {
      // Every virtual row is marked undrawn, so the core is asked once per row when it first
      // shows.
      drawn_.assign(static_cast<size_t>(n), 0);
      // LVSICF_NOSCROLL keeps the scroll position while the count changes.
      SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(n), LVSICF_NOSCROLL);
    } else {
      // Items hold nothing of their own (texts and check states are callbacks), so
      // only their number follows the core: appending a row costs one insert.
      int have = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
      if (n == 0) {
        SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
      } else {
        // Deleting from the end keeps the remaining indices valid; with have 10 and n 7, items 9,
        // 8 and 7 go.
        for (int i = have - 1; i >= n; --i) SendMessageW(hwnd_, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
      }
      // Setting the count first lets the list view make room before the inserts.
      if (n > have) SendMessageW(hwnd_, LVM_SETITEMCOUNT, static_cast<WPARAM>(n), 0);
      for (int i = have; i < n; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        // LPSTR_TEXTCALLBACKW makes the list view ask OnDispInfo for each text.
        it.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
      }
    }
  }
  ApplyFont(frame_, g);
  // Rows added or removed may change which items exist, so selection and focus are set again.
  MirrorSelection(g);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void GridPeer::Placed(Control& c) {
  // Columns without a width share the room: shared anew after every layout pass;
  // the others (the layout's widths and the user's) stay as they are.
  auto& g = static_cast<Grid&>(c);
  TakeUserWidths(g);
  std::vector<int> widths = ColumnWidths(g);
  Quiet q(frame_.backend);
  for (int i = 0; i < g.ColumnCount(); ++i) {
    if (g.ColumnAt(i).width > 0) continue;
    if (SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0) != widths[static_cast<size_t>(i)])
      SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(widths[static_cast<size_t>(i)], 0));
  }
  given_ = widths;
}

void GridPeer::MeasureRows(Grid& g, int first, int last) {
  // The font's line height, measured again with every full pass (a font change comes
  // with one); a cell's change measures only its row.
  if (first < 1 || lineHeight_ <= 0) {
    HDC dc = GetDC(hwnd_);
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    // When the window has no font set, the DC's own font is measured.
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    lineHeight_ = static_cast<int>(tm.tmHeight);
  }
  const int line = lineHeight_;
  const int padding = frame_.Scale(2);
  // The dpi as a percentage; for example, 144 dpi gives 150.
  const int scale = MulDiv(100, static_cast<int>(frame_.dpi), 96);
  // A partial pass starts from the tallest seen so far, so a row that shrinks lowers the height
  // only on the next full pass.
  int tallest = tallest_;
  if (first < 1) {
    tallest = 0;
    first = 1;
    last = g.DataRowCount();
  }
  for (int row = first; row <= last && row <= g.DataRowCount(); ++row) tallest = std::max(tallest, g.RowExtent(row, line, padding, scale));
  // One line with the padding is the list view's own height: no image list needed.
  if (tallest <= line + 2 * padding) tallest = 0;
  // The image list is left alone when the height did not change.
  if (tallest == tallest_) return;
  tallest_ = tallest;
  // A 1-pixel-wide image list as tall as the tallest row raises the list view's item height to
  // match. No list brings back its own height.
  HIMAGELIST next = tallest > 0 ? ImageList_Create(1, tallest, ILC_COLOR32, 0, 1) : nullptr;
  Quiet q(frame_.backend);
  auto prev = reinterpret_cast<HIMAGELIST>(SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(next)));
  // Only the list this peer made is destroyed; any other list returned is left alone.
  if (prev != nullptr && prev == heightList_) ImageList_Destroy(prev);
  heightList_ = next;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

bool GridPeer::DrawLines(Grid& g, NMLVCUSTOMDRAW* cd) {
  int item = static_cast<int>(cd->nmcd.dwItemSpec);
  int sub = cd->iSubItem;
  // The check column and single-line text are left to the list view.
  if (sub == checkColumn_) return false;
  std::string text = g.CellText(item + 1, sub);
  if (text.find('\n') == std::string::npos) return false;
  RECT rc{};
  // LVM_GETSUBITEMRECT reads the subitem from top and the rectangle kind from left.
  rc.top = sub;
  rc.left = LVIR_LABEL;
  if (!SendMessageW(hwnd_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rc))) return false;
  HDC dc = cd->nmcd.hdc;
  bool selected = (SendMessageW(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  bool focused = GetFocus() == hwnd_;
  // Selected with focus uses the highlight colour, selected without focus uses the button face,
  // and otherwise the window colour.
  int back = selected ? (focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
  FillRect(dc, &rc, GetSysColorBrush(back));
  uint32_t color = g.CellColor(item + 1, sub);
  // A colour of 0 means unset. The cell falls back to the grid's text colour, then to the system
  // window text.
  if (color == 0) color = g.TextColor();
  COLORREF fore = selected && focused ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : (color != 0 ? FromArgb(color) : GetSysColor(COLOR_WINDOWTEXT));
  SetTextColor(dc, fore);
  SetBkMode(dc, TRANSPARENT);
  // The text is inset by 2 px in the first column and 6 px in the others, both scaled.
  rc.left += frame_.Scale(sub == 0 ? 2 : 6);
  rc.top += frame_.Scale(2);
  std::wstring w = Wide(text);
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &rc, DT_NOPREFIX | DT_LEFT | DT_TOP);
  return true;
}

bool GridPeer::OnKey(Control& c, const MSG& m) {
  // The core moves the current row (and raises the click a mouse would); the list
  // view then shows it. The native list never moves on its own, so the two agree.
  if (m.message != WM_KEYDOWN) return false;
  switch (m.wParam) {
    // Only the navigation keys and Space go to the core.
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_SPACE: break;
    default: return false;
  }
  // Key combinations with Ctrl or Alt are left to the list view.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  // The core uses the page size for Page Up and Page Down.
  int page = static_cast<int>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
  static_cast<Grid&>(c).UserKey(static_cast<int>(m.wParam), page);
  // The key is consumed, so the native list never moves on its own.
  return true;
}

LRESULT GridPeer::OnDispInfo(Grid& g, NMHDR* nm) {
  auto* di = reinterpret_cast<NMLVDISPINFOW*>(nm);
  int row = di->item.iItem + 1;
  if (row < 1 || row > g.DataRowCount()) return 0;
  // The first time a virtual row is asked for, the core draws it and drawn_ keeps that from
  // repeating. Draw may remove the control, so the guard is checked after it.
  if (g.IsVirtual() && static_cast<size_t>(row - 1) < drawn_.size() && !drawn_[static_cast<size_t>(row - 1)]) {
    drawn_[static_cast<size_t>(row - 1)] = 1;
    ControlGuard alive(g);
    g.Draw(row, row);
    if (!alive.Alive()) return 0;
  }
  if ((di->item.mask & LVIF_TEXT) != 0 && di->item.pszText != nullptr && di->item.cchTextMax > 0) {
    std::wstring t = Wide(g.CellText(row, di->item.iSubItem));
    // The text is cut to the buffer less its terminator; with cchTextMax 260, at most 259
    // characters are copied.
    size_t n = std::min(t.size(), static_cast<size_t>(di->item.cchTextMax - 1));
    std::copy_n(t.c_str(), n, di->item.pszText);
    di->item.pszText[n] = L'\0';
  }
  if ((di->item.mask & LVIF_STATE) != 0 && checkColumn_ >= 0) {
    // State image 1 shows the box unchecked and 2 shows it checked, from the core's value.
    di->item.state = INDEXTOSTATEIMAGEMASK(g.CellChecked(row, checkColumn_) ? 2 : 1);
    di->item.stateMask |= LVIS_STATEIMAGEMASK;
  }
  return 0;
}

LRESULT GridPeer::OnNotify(Control& c, NMHDR* nm) {
  auto& g = static_cast<Grid&>(c);
  switch (nm->code) {
    case LVN_GETDISPINFOW:
      return OnDispInfo(g, nm);
    case LVN_ITEMCHANGING: {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
      // The core's check states are shown: the user's click on a state image does
      // not toggle natively.
      if ((lv->uChanged & LVIF_STATE) != 0 && ((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) != 0) return TRUE;
      return 0;
    }
    case NM_CLICK:
    case NM_RCLICK:
    case NM_DBLCLK: {
      // Clicks are ignored while the backend is suppressed.
      if (frame_.backend.suppress > 0) return 0;
      auto* ia = reinterpret_cast<NMITEMACTIVATE*>(nm);
      LVHITTESTINFO ht{};
      ht.pt = ia->ptAction;
      SendMessageW(nm->hwndFrom, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
      // The notification's own item is used when it has one; otherwise the hit test supplies the
      // item.
      int item = ia->iItem >= 0 ? ia->iItem : ht.iItem;
      int sub = ia->iItem >= 0 ? ia->iSubItem : ht.iSubItem;
      if (item < 0) return 0;
      // A click on the check image counts as a click on the check column.
      if ((ht.flags & LVHT_ONITEMSTATEICON) != 0 && checkColumn_ >= 0) sub = checkColumn_;
      if (nm->code == NM_CLICK) g.UserClickRow(item + 1, sub);
      else if (nm->code == NM_RCLICK) g.UserRightClickRow(item + 1, sub);
      else g.UserDoubleClickRow(item + 1, sub);
      return 0;
    }
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA: {
      // The user dragged a column's edge (forwarded from the header by the list view).
      auto* hd = reinterpret_cast<NMHEADERW*>(nm);
      // Changes made while suppressed, or without a width, are ignored.
      if (frame_.backend.suppress > 0 || hd->pitem == nullptr || (hd->pitem->mask & HDI_WIDTH) == 0) return 0;
      g.UserResizeColumn(hd->iItem, std::max(1, MulDiv(hd->pitem->cxy, 96, static_cast<int>(frame_.dpi))));
      return 0;
    }
    case LVN_COLUMNCLICK:
      // A header click reaches the core as a click on row 0.
      if (frame_.backend.suppress == 0) g.UserClickRow(0, reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem);
      return 0;
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
      // These ask for item and then subitem notifications, so each cell can get its colour.
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
      if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        int row = static_cast<int>(cd->nmcd.dwItemSpec) + 1;
        uint32_t color = g.CellColor(row, cd->iSubItem);
        if (color == 0) color = g.TextColor();
        cd->clrText = color != 0 ? FromArgb(color) : GetSysColor(COLOR_WINDOWTEXT);
        // A multi-line cell is drawn in full here, so the default drawing is skipped.
        if (DrawLines(g, cd)) return CDRF_SKIPDEFAULT;
        // CDRF_NEWFONT makes the list view use the clrText set above.
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    default:
      return 0;
  }
}

}  // namespace velmora::ui::win32
