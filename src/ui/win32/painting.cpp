// Painting of the Win32 backend (see painting.h).
#include "ui/win32/painting.h"

#include "ui/attributes.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"
#include "ui/win32/images.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

namespace {

// Paints the frame once into a client-sized off-screen bitmap through PaintFrame and caches it as
// r.bgBitmap, with a pattern brush over it in r.bgPattern. Later calls reuse the brush until
// DropBackgroundPattern clears it. A zero-size client area, or a DC or bitmap that cannot be made,
// yields null, and the caller then falls back to a colour.
HBRUSH BackgroundPattern(Frame& r) {
  if (r.bgPattern != nullptr) return r.bgPattern;
  RECT all{};
  GetClientRect(r.hwnd, &all);
  if (all.right <= 0 || all.bottom <= 0) return nullptr;
  HDC wdc = GetDC(r.hwnd);
  HDC mem = CreateCompatibleDC(wdc);
  // The bitmap is compatible with the window DC, because a fresh memory DC would give a monochrome
  // bitmap.
  HBITMAP bmp = CreateCompatibleBitmap(wdc, all.right, all.bottom);
  if (mem != nullptr && bmp != nullptr) {
    HGDIOBJ old = SelectObject(mem, bmp);
    PaintFrame(r, mem);
    SelectObject(mem, old);
    r.bgBitmap = bmp;
    r.bgPattern = CreatePatternBrush(bmp);
  } else if (bmp != nullptr) {
    DeleteObject(bmp);
  }
  if (mem != nullptr) DeleteDC(mem);
  ReleaseDC(r.hwnd, wdc);
  return r.bgPattern;
}

// Draws four strips of width bordersize along the inside of the control's full rect, clipped to
// its visible rect so that a partly scrolled-out box loses its hidden edges. Only a parsable
// bordercolor with nonzero alpha draws anything. An unparsable bordersize counts as 1, and zero or
// less draws nothing. At 144 dpi a size of 2 becomes 3 pixels, so a box with top 10 gets a top
// strip from y 15 to 18.
void PaintBorder(Frame& r, HDC dc, const Control& c) {
  uint32_t color = 0;
  const std::string* bc = c.Attribute("bordercolor");
  if (bc == nullptr || !ParseColorAttr(*bc, color) || (color >> 24) == 0) return;
  int size = 1;
  if (const std::string* bs = c.Attribute("bordersize"); bs != nullptr && !ParseIntAttr(*bs, size)) size = 1;
  if (size <= 0) return;
  Rect g = c.GetRect();
  Rect v = c.VisibleRect();
  if (v.IsEmpty()) return;
  HRGN clip = CreateRectRgn(r.Scale(v.left), r.Scale(v.top), r.Scale(v.right), r.Scale(v.bottom));
  POINT org{};  // the clip region is in device pixels (an overlay moves the origin)
  GetViewportOrgEx(dc, &org);
  OffsetRgn(clip, org.x, org.y);
  SelectClipRgn(dc, clip);
  HBRUSH b = CreateSolidBrush(FromArgb(color));
  int w = r.Scale(size);
  // The strips are top, bottom, left and right; the corners are filled twice in the same colour.
  RECT edges[4] = {{r.Scale(g.left), r.Scale(g.top), r.Scale(g.right), r.Scale(g.top) + w},
                   {r.Scale(g.left), r.Scale(g.bottom) - w, r.Scale(g.right), r.Scale(g.bottom)},
                   {r.Scale(g.left), r.Scale(g.top), r.Scale(g.left) + w, r.Scale(g.bottom)},
                   {r.Scale(g.right) - w, r.Scale(g.top), r.Scale(g.right), r.Scale(g.bottom)}};
  for (const RECT& e : edges) FillRect(dc, &e, b);
  DeleteObject(b);
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
}

}  // namespace

// The brush goes before the bitmap it draws from; the next BackgroundPattern call rebuilds both.
void DropBackgroundPattern(Frame& r) {
  if (r.bgPattern != nullptr) DeleteObject(r.bgPattern);
  if (r.bgBitmap != nullptr) DeleteObject(r.bgBitmap);
  r.bgPattern = nullptr;
  r.bgBitmap = nullptr;
}

// The walk starts at the parent, so the control's own colour never counts; a null control gets the
// frame's colour.
COLORREF BackgroundOf(const Frame& r, const Control* c) {
  for (const Control* a = c != nullptr ? c->Parent() : nullptr; a != nullptr; a = a->Parent()) {
    if (IsSetColor(a->BkColor())) return FromArgb(a->BkColor());
  }
  return r.bk;
}

// The child's own colour is taken on the first pass, and images count only on ancestors. The brush
// origin is minus the child's offset in the frame: for a child at (120, 40), the pattern's pixel
// (120, 40) lands at the child's (0, 0). When no pattern can be made, the same ancestor's colour
// is tried next.
HBRUSH BackgroundBrush(Frame& r, const Control* c, HDC dc, HWND child) {
  for (const Control* a = c; a != nullptr; a = a->Parent()) {
    if (a != c && !ImagePath(*a, "bkimage").empty()) {
      if (HBRUSH pattern = BackgroundPattern(r)) {
        POINT origin{0, 0};
        MapWindowPoints(child, r.hwnd, &origin, 1);
        SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
        SetBkColor(dc, BackgroundOf(r, c));
        return pattern;
      }
    }
    if (IsSetColor(a->BkColor())) {
      SetBkColor(dc, FromArgb(a->BkColor()));
      SetDCBrushColor(dc, FromArgb(a->BkColor()));
      return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    }
  }
  SetBkColor(dc, r.bk);
  return r.bkBrush;
}

void PaintFrame(Frame& r, HDC dc) {
  RECT all{};
  GetClientRect(r.hwnd, &all);
  FillRect(dc, &all, r.bkBrush);
  if (r.window->Root() != nullptr) PaintBoxes(r, dc, *r.window->Root());
}

// Boxes are gathered first, then painted in Subtree's parent-first order, so children cover their
// parents. A visible control counts as a box when it has no window or its kind is not a native
// one.
void PaintBoxes(Frame& r, HDC dc, Control& root) {
  ImageCache& images = r.backend.images;
  std::vector<Control*> boxes;
  for (Control* c : Subtree(&root)) {
    // Windowless boxes, overlay boxes with a window of their own among them.
    if ((H(*c) == nullptr || !HasNativeKind(c->Kind())) && c->IsVisible()) boxes.push_back(c);
  }
  for (Control* c : boxes) {
    Rect v = c->VisibleRect();
    if (v.IsEmpty()) continue;
    RECT rc{r.Scale(v.left), r.Scale(v.top), r.Scale(v.right), r.Scale(v.bottom)};
    if (IsSetColor(c->BkColor())) {
      HBRUSH b = CreateSolidBrush(FromArgb(c->BkColor()));
      FillRect(dc, &rc, b);
      DeleteObject(b);
    }
    // Images are decoded at the frame's dpi and stretched over the visible rect, the background
    // image before the foreground image.
    if (const Image* im = images.Decode(ImagePath(*c, "bkimage"), r.dpi)) DrawImage(dc, *im, rc);
    if (const Image* im = images.Decode(ImagePath(*c, "foreimage"), r.dpi)) DrawImage(dc, *im, rc);
    if ((c->Kind() == ControlKind::Control || c->Kind() == ControlKind::Container) && !c->Text().empty()) {
      SetBkMode(dc, TRANSPARENT);
      // A text colour of 0 means the system window-text colour.
      SetTextColor(dc, c->TextColor() != 0 ? FromArgb(c->TextColor()) : GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ old = SelectObject(dc, FontFor(r, c->Font(), HasCjk(c->Text())));
      std::wstring t = Wide(c->Text());
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
  // Borders last, so that no box's background covers an ancestor's border; native
  // children that leave room for theirs (an inset) get them too.
  for (Control* c : Subtree(&root)) {
    // PaintBorder itself skips controls that have no border colour.
    if (c->IsVisible()) PaintBorder(r, dc, *c);
  }
}

}  // namespace velmora::ui::win32
