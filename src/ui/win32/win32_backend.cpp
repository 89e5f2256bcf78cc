// The Win32 backend (see win32_backend.h and docs/ui-win32.md).
//
// Every control with a native window is a direct child of its top-level window
// (containers and layouts have none): the core computes every rectangle in window
// client pixels, so a flat set of children is placed by those rectangles scaled to the
// window's dpi. The frame paints the backgrounds of containers and plain boxes.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
#include <wincodec.h>
#include <objbase.h>

#undef MessageBox

#include "ui/win32/win32_backend.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/toolkit.h"
#include "ui/tree.h"

namespace velmora::ui::win32 {

namespace {

// Posted to the message-only window by Wake; wakePending keeps at most one in the queue.
constexpr UINT kMsgWake = WM_APP + 1;    // hidden window: drain the toolkit's queue
// Posted instead of setting a timer when the next toolkit timer is already due.
constexpr UINT kMsgTimers = WM_APP + 2;  // hidden window: run due timers now
// Posted to a frame by LayoutInvalidated, and FrameProc then runs the layout pass.
constexpr UINT kMsgLayout = WM_APP + 3;  // frame: a layout pass
// The single timer on the hidden window, re-armed for the next due toolkit timer.
constexpr UINT_PTR kTimerId = 1;
// Child window ids are taken from each frame's nextId, starting here.
constexpr int kFirstChildId = 1000;
const wchar_t kHiddenClass[] = L"VelmoraUiHidden";
const wchar_t kPictureClass[] = L"VelmoraPicture";

// Works in two passes: the first asks for the length in UTF-16 units, the second converts. For
// example, "é" is 2 bytes and 1 unit. An empty input returns at once.
std::wstring Wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Does the reverse of Wide and is sized the same way; for example, L"€" is 1 unit and 3 bytes.
std::string Narrow(std::wstring_view w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Room for the terminator is added, and the string is cut to the count actually copied, which can
// be smaller than the length first reported. A failed read gives an empty string.
std::string WindowTextOf(HWND h) {
  if (h == nullptr) return {};
  int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(std::max(n, 0)));
  return Narrow(w);
}

// 0xAARRGGBB -> COLORREF.
COLORREF FromArgb(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Every byte position is tested, not only lead bytes; continuation and ASCII bytes lie below 0xC0
// and never match. A text under three bytes is never CJK. U+4E2D is E4 B8 AD and is caught by its
// lead byte; U+2E80 is E2 BA 80 and is caught by the second test.
bool HasCjk(std::string_view utf8) {
  // Any code point at or above U+2E80 takes three or four bytes with a lead of 0xE2
  // (U+2E80..U+2FFF) or higher; the scripts below U+2E80 are not CJK.
  for (size_t i = 0; i + 2 < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0xE3) return true;
    if (b == 0xE2 && static_cast<unsigned char>(utf8[i + 1]) >= 0xBA) return true;
  }
  return false;
}

// Returns the control's stored native handle as an HWND; 0 gives null, meaning the control has no
// window.
HWND H(const Control& c) { return reinterpret_cast<HWND>(c.NativeHandle()); }

// Walks pre-order, depth first, with the root included. Children are pushed in reverse so they pop
// in order: a root with children A (holding A1) and B yields root, A, A1, B.
std::vector<Control*> Subtree(Control* root) {
  std::vector<Control*> out;
  std::vector<Control*> stack{root};
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    out.push_back(c);
    for (int i = c->ChildCount() - 1; i >= 0; --i) stack.push_back(c->ChildAt(i));
  }
  return out;
}

// Sets the flag passed through LPARAM and returns 0 to stop the enumeration at the first match.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) {
  *reinterpret_cast<bool*>(p) = true;
  return 0;
}

// A decoded image: a 32-bit premultiplied DIB.
struct Image {
  // Null marks a path that failed to decode; the entry stays cached so the path is not read again.
  HBITMAP bitmap = nullptr;
  int cx = 0;
  int cy = 0;
};

struct PictureState {
  // Points into Impl::images; the picture window reaches this state through GWLP_USERDATA.
  const Image* image = nullptr;
};

struct GridState {
  // Indexed by row - 1, and reset to all zero by each Rows mirror, so every row is drawn once
  // again.
  std::vector<char> drawn;  // virtual rows filled since the last Rows change
  // The first CheckBox column, whose values drive the list view's check boxes; -1 when there is
  // none.
  int checkColumn = -1;
};

}  // namespace

// The window record kept in Window::NativeData.
struct WinRec {
  Window* window = nullptr;
  HWND hwnd = nullptr;
  // The frame's current dpi, which Scale uses to map core units to pixels.
  UINT dpi = 96;
  // True while a kMsgLayout is posted and not yet handled, so invalidations in between are merged.
  bool layoutPosted = false;
  // Set when the window has a "caption" attribute, which makes the frame a popup that draws its
  // own title bar.
  bool customCaption = false;
  // Never reset, so ids are not reused within a frame.
  int nextId = kFirstChildId;
  // Stores ids rather than pointers, so a lookup for a removed control finds nothing.
  std::unordered_map<HWND, ControlId> controls;
  // These fonts are shared by all controls of the frame and freed by FreeFonts.
  std::map<std::pair<int, bool>, HFONT> fonts;  // (font index, CJK face)
  std::unordered_map<ControlId, GridState> grids;
  std::unordered_map<ControlId, PictureState> pictures;
  // Maps, per tree control, each node id to its native item; MirrorNodes rebuilds it.
  std::unordered_map<ControlId, std::unordered_map<uint64_t, HTREEITEM>> trees;
  // Solid brush of bk, owned by the record and deleted with the window.
  HBRUSH bkBrush = nullptr;
  COLORREF bk = 0;
  // The frame's painted background (colours and images of the windowless boxes) as a
  // brush, for native children that sit on an image; made on demand, dropped by
  // every layout pass.
  HBITMAP bgBitmap = nullptr;
  HBRUSH bgPattern = nullptr;
  // The frame's tooltip window, with one tool per child that has a tooltip.
  HWND tooltip = nullptr;
  // Converts core units to frame pixels, rounded by MulDiv: 10 at 144 dpi is 15.
  int Scale(int v) const { return MulDiv(v, static_cast<int>(dpi), 96); }
};

namespace {

// Image buttons repaint when the pointer enters and leaves them, so the hot image
// follows the pointer (DrawButton picks it by where the pointer is).
constexpr wchar_t kHoverProp[] = L"VelmoraHover";

// The first move after the pointer enters asks for WM_MOUSELEAVE and marks the window with
// kHoverProp, so later moves do not repaint; leaving clears the mark and repaints. The mark is set
// only when tracking succeeds. No erase is requested, since DrawButton fills the whole button. On
// WM_NCDESTROY the subclass removes itself.
LRESULT CALLBACK ImageButtonHoverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) {
  switch (msg) {
    case WM_MOUSEMOVE:
      if (GetPropW(h, kHoverProp) == nullptr) {
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, h, 0};
        if (TrackMouseEvent(&tme)) SetPropW(h, kHoverProp, reinterpret_cast<HANDLE>(1));
        InvalidateRect(h, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      RemovePropW(h, kHoverProp);
      InvalidateRect(h, nullptr, FALSE);
      break;
    case WM_NCDESTROY:
      RemovePropW(h, kHoverProp);
      RemoveWindowSubclass(h, ImageButtonHoverProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

// Holds the backend state shared by all frames of the process; FrameProc and HiddenProc reach it
// through g_impl.
struct Win32Backend::Impl {
  Win32Backend* self = nullptr;
  HINSTANCE instance = nullptr;
  HWND hidden = nullptr;
  std::string initError;
  // Set by Wake and cleared by HiddenProc, so only one kMsgWake is queued at a time; it is atomic
  // for Wake's exchange.
  std::atomic<bool> wakePending{false};
  std::wstring richClass;
  bool comReady = false;
  IWICImagingFactory* wic = nullptr;
  // Images stay cached for the backend's lifetime, failed decodes included, and their bitmaps are
  // deleted in the destructor.
  std::map<std::string, Image> images;  // by resource path
  // Frame window classes already registered, by name.
  std::map<std::wstring, bool> registered;
  // Installed CJK faces in preference order, or a single empty name when none was found.
  std::vector<std::wstring> cjkFaces;
  bool cjkChecked = false;
  int suppress = 0;  // > 0 while the backend itself sets native state
  std::mutex hookMutex;
  std::function<int(const std::string&, const std::string&, uint32_t)> boxHook;
  // Maps each frame HWND to its record. The records are owned here and deleted by
  // DestroyNativeWindow or the destructor.
  std::unordered_map<HWND, WinRec*> frames;

  Toolkit* Tk() const { return Toolkit::Current(); }
  // Returns null before CreateNativeWindow and after DestroyNativeWindow, so callers check the
  // result.
  static WinRec* Rec(const Window& w) { return static_cast<WinRec*>(w.NativeData()); }

  // ---- fonts
  const std::wstring& CjkFace() {
    // Probes the candidate faces once and keeps the installed ones in the listed order; the first
    // is used. With none installed an empty name is stored, which callers take as "keep the usual
    // face".
    if (!cjkChecked) {
      cjkChecked = true;
      HDC dc = GetDC(nullptr);
      for (const wchar_t* face : {L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun", L"WenQuanYi Micro Hei",
                                  L"WenQuanYi Zen Hei", L"Noto Sans CJK SC"}) {
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        bool found = false;
        EnumFontFamiliesExW(dc, &lf, FontFound, reinterpret_cast<LPARAM>(&found), 0);
        if (found) cjkFaces.emplace_back(face);
      }
      ReleaseDC(nullptr, dc);
      if (cjkFaces.empty()) cjkFaces.emplace_back(L"");
    }
    return cjkFaces.front();
  }

  // Fonts are cached per frame by (font index, CJK). The spec is the last font with that id, else
  // the last default font, else 12 units in the built-in face. lfHeight is negative so that it
  // sets the character height in pixels: size 12 at 144 dpi gives -18. A failed creation falls
  // back to the stock GUI font, which is cached too and skipped by FreeFonts.
  HFONT FontFor(WinRec& r, int index, bool cjk) {
    auto key = std::make_pair(index, cjk);
    auto it = r.fonts.find(key);
    if (it != r.fonts.end()) return it->second;
    const std::vector<FontSpec>& specs = r.window->Fonts();
    const FontSpec* spec = nullptr;
    for (const FontSpec& f : specs) {
      if (f.id == index) spec = &f;
    }
    if (spec == nullptr) {
      for (const FontSpec& f : specs) {
        if (f.isDefault) spec = &f;
      }
    }
    LOGFONTW lf{};
    lf.lfHeight = -r.Scale(spec != nullptr ? spec->size : 12);
    lf.lfWeight = spec != nullptr && spec->bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec != nullptr && spec->italic;
    lf.lfUnderline = spec != nullptr && spec->underline;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    std::wstring face = spec != nullptr && !spec->face.empty() ? Wide(spec->face) : L"Segoe UI";
    // A CJK font takes the found face in place of the spec's face.
    if (cjk) face = CjkFace().empty() ? face : CjkFace();
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT f = CreateFontIndirectW(&lf);
    if (f == nullptr) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    r.fonts[key] = f;
    return f;
  }

  // Windows still using these fonts must drop them first; WM_DPICHANGED clears every child's font
  // before calling this.
  void FreeFonts(WinRec& r) {
    for (auto& [k, f] : r.fonts) {
      if (f != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(f);
    }
    r.fonts.clear();
  }

  // Looks for CJK in the control's text and, depending on the kind, in grid headers and cells,
  // combo items or tree nodes. The font is sent only when it differs from the current one, with a
  // redraw.
  void ApplyFont(WinRec& r, Control& c) {
    HWND h = H(c);
    if (h == nullptr) return;
    bool cjk = HasCjk(c.Text());
    if (auto* g = dynamic_cast<Grid*>(&c)) {
      for (int i = 0; i < g->ColumnCount() && !cjk; ++i) cjk = HasCjk(g->ColumnAt(i).text);
      // Only the first 50 data rows are scanned, which bounds the cost for large grids; CJK
      // further down does not switch the face.
      for (int row = 1; row <= std::min(g->DataRowCount(), 50) && !cjk; ++row) {
        for (int col = 0; col < g->ColumnCount() && !cjk; ++col) cjk = HasCjk(g->CellText(row, col));
      }
    }
    if (auto* cb = dynamic_cast<Combo*>(&c)) {
      for (const auto& it : cb->Items()) cjk = cjk || HasCjk(it.text);
    }
    if (auto* t = dynamic_cast<TreeView*>(&c)) {
      for (TreeNode* n : t->AllNodes()) cjk = cjk || HasCjk(n->Text());
    }
    HFONT f = FontFor(r, c.Font(), cjk);
    if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != f)
      SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  }

  // ---- images
  const Image* DecodeImage(const std::string& path) {
    // Checks the cache first. The entry is made before reading, so any early return below leaves a
    // failed entry and the path is not tried again. Map nodes do not move, so the returned pointer
    // stays valid.
    if (path.empty()) return nullptr;
    auto it = images.find(path);
    if (it != images.end()) return it->second.bitmap != nullptr ? &it->second : nullptr;
    Image& img = images[path];
    Toolkit* tk = Tk();
    std::vector<uint8_t> bytes;
    if (tk == nullptr || wic == nullptr || !tk->ReadResource(path, bytes) || bytes.empty()) return nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* conv = nullptr;
    // Builds a decoding chain: a stream over the bytes, a decoder, its first frame, and a
    // converter to 32-bit premultiplied BGRA, the format AlphaBlend needs. The first failure stops
    // the chain.
    bool ok = SUCCEEDED(wic->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) &&
              SUCCEEDED(wic->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnLoad, &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(wic->CreateFormatConverter(&conv)) &&
              SUCCEEDED(conv->Initialize(frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                         WICBitmapPaletteTypeCustom));
    UINT cx = 0, cy = 0;
    // Both sides must lie between 1 and 16383 pixels.
    if (ok) ok = SUCCEEDED(conv->GetSize(&cx, &cy)) && cx > 0 && cy > 0 && cx < 16384 && cy < 16384;
    if (ok) {
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
      bi.bmiHeader.biWidth = static_cast<LONG>(cx);
      // A negative height makes a top-down DIB, matching the row order CopyPixels writes.
      bi.bmiHeader.biHeight = -static_cast<LONG>(cy);
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      // The stride is 4 bytes a pixel: a 100 by 50 image has rows of 400 bytes and 20000 bytes in
      // all.
      if (bmp != nullptr && SUCCEEDED(conv->CopyPixels(nullptr, cx * 4, cx * cy * 4, static_cast<BYTE*>(bits)))) {
        img.bitmap = bmp;
        img.cx = static_cast<int>(cx);
        img.cy = static_cast<int>(cy);
      } else if (bmp != nullptr) {
        DeleteObject(bmp);
      }
    }
    // Interfaces are released in reverse order of creation, whether or not decoding succeeded.
    if (conv != nullptr) conv->Release();
    if (frame != nullptr) frame->Release();
    if (decoder != nullptr) decoder->Release();
    if (stream != nullptr) stream->Release();
    return img.bitmap != nullptr ? &img : nullptr;
  }

  // An image attribute's path: "images/a.png" or "file='images/a.png' ...".
  static std::string ImagePath(const Control& c, std::string_view attr) {
    // The quoted form takes what lies between file=' and the next quote, so "file='img/a.png'
    // corner='2,2'" gives img/a.png. With no closing quote the rest of the value is taken, and a
    // missing attribute gives an empty path.
    const std::string* v = c.Attribute(attr);
    if (v == nullptr) return {};
    std::string path = *v;
    size_t f = path.find("file='");
    if (f != std::string::npos) {
      size_t end = path.find('\'', f + 6);
      path = path.substr(f + 6, end == std::string::npos ? std::string::npos : end - f - 6);
    }
    return path;
  }

  // The background behind a control: the nearest ancestor's colour, else the frame's.
  static COLORREF BackgroundOf(const WinRec& r, const Control* c) {
    for (const Control* a = c != nullptr ? c->Parent() : nullptr; a != nullptr; a = a->Parent()) {
      // A colour counts only when it is nonzero with nonzero alpha, so 0x00FF0000 is skipped.
      if (a->BkColor() != 0 && (a->BkColor() >> 24) != 0) return FromArgb(a->BkColor());
    }
    return r.bk;
  }

  // A frame that draws its own title bar and has "roundcorner" (width,height of the
  // corner ellipse) gets a rounded window region; a maximised one a square one.
  static void ApplyRoundCorners(const WinRec& r, bool maximized) {
    // Only custom-caption frames with a "roundcorner" attribute are changed; a value that does not
    // parse as two positive numbers leaves the region as it is. The region covers the window rect
    // from (0, 0), one pixel wider and taller, with the corner ellipse scaled to the dpi.
    const std::string* rc = r.customCaption ? r.window->WindowAttribute("roundcorner") : nullptr;
    if (rc == nullptr) return;
    int ex = 0, ey = 0;
    if (sscanf(rc->c_str(), "%d,%d", &ex, &ey) != 2 || ex <= 0 || ey <= 0) return;
    RECT wr{};
    GetWindowRect(r.hwnd, &wr);
    if (maximized) {
      SetWindowRgn(r.hwnd, nullptr, TRUE);
      return;
    }
    HRGN rgn = CreateRoundRectRgn(0, 0, wr.right - wr.left + 1, wr.bottom - wr.top + 1, r.Scale(ex), r.Scale(ey));
    if (rgn != nullptr && SetWindowRgn(r.hwnd, rgn, TRUE) == 0) DeleteObject(rgn);  // the system owns it on success
  }

  // Frees the brush before the bitmap it draws from; the next BackgroundPattern call rebuilds
  // both.
  void DropBackgroundPattern(WinRec& r) {
    if (r.bgPattern != nullptr) DeleteObject(r.bgPattern);
    if (r.bgBitmap != nullptr) DeleteObject(r.bgBitmap);
    r.bgPattern = nullptr;
    r.bgBitmap = nullptr;
  }

  HBRUSH BackgroundPattern(WinRec& r) {
    // Paints the frame's background once into a client-sized bitmap and keeps it as a pattern
    // brush. The result is null for a zero-size client area or when the DC or bitmap cannot be
    // made.
    if (r.bgPattern != nullptr) return r.bgPattern;
    RECT all{};
    GetClientRect(r.hwnd, &all);
    if (all.right <= 0 || all.bottom <= 0) return nullptr;
    HDC wdc = GetDC(r.hwnd);
    HDC mem = CreateCompatibleDC(wdc);
    // The bitmap is compatible with the window DC, because a fresh memory DC would give a
    // monochrome bitmap.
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

  // The brush that fills a native child's background: its own colour, else what lies
  // under it — the nearest ancestor's colour, or the painted frame when an image of an
  // ancestor shows there (aligned to the child through the brush origin), else the
  // frame's colour. Sets the DC's background colour to match.
  HBRUSH BackgroundBrush(WinRec& r, const Control* c, HDC dc, HWND child) {
    // The child's own colour is taken on the first pass, and images count only on ancestors. The
    // brush origin is minus the child's offset in the frame, so for a child at (120, 40) the
    // pattern's pixel (120, 40) lands at the child's (0, 0). When no pattern can be made, the same
    // ancestor's colour is tried. The caller must not delete the stock DC brush or r.bkBrush.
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
      if (a->BkColor() != 0 && (a->BkColor() >> 24) != 0) {
        SetBkColor(dc, FromArgb(a->BkColor()));
        SetDCBrushColor(dc, FromArgb(a->BkColor()));
        return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
      }
    }
    SetBkColor(dc, r.bk);
    return r.bkBrush;
  }

  // An image button: the image for its state stretched over it, the text centred.
  void DrawButton(WinRec& r, const DRAWITEMSTRUCT& di) {
    // Chooses the image by state: disabled, then pressed, then hot (pressed or under the pointer),
    // then normal, each falling through when its attribute is empty. The background is filled
    // first, so transparent parts of the image show what lies beneath.
    Control* c = ControlOf(r, di.hwndItem);
    if (c == nullptr) return;
    HDC dc = di.hDC;
    RECT rc = di.rcItem;
    FillRect(dc, &rc, BackgroundBrush(r, c, dc, di.hwndItem));
    POINT pt;
    GetCursorPos(&pt);
    // Hot is judged from where the pointer is at the moment of drawing.
    bool hot = WindowFromPoint(pt) == di.hwndItem;
    std::string path;
    if ((di.itemState & ODS_DISABLED) != 0) path = ImagePath(*c, "disabledimage");
    if (path.empty() && (di.itemState & ODS_SELECTED) != 0) path = ImagePath(*c, "pushedimage");
    if (path.empty() && ((di.itemState & ODS_SELECTED) != 0 || hot)) path = ImagePath(*c, "hotimage");
    if (path.empty()) path = ImagePath(*c, "normalimage");
    if (const Image* im = DecodeImage(path)) DrawImage(dc, *im, rc);
    if (!c->Text().empty()) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, c->TextColor() != 0 ? FromArgb(c->TextColor()) : GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ old = SelectObject(dc, FontFor(r, c->Font(), HasCjk(c->Text())));
      std::wstring t = Wide(c->Text());
      DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    // The focus rectangle, inset 2 pixels, is left out when the system hides keyboard cues.
    if ((di.itemState & ODS_FOCUS) != 0 && (di.itemState & ODS_NOFOCUSRECT) == 0) {
      RECT f = rc;
      InflateRect(&f, -2, -2);
      DrawFocusRect(dc, &f);
    }
  }

  // Stretches the whole image over dst, blending by the per-pixel alpha that the premultiplied DIB
  // carries.
  static void DrawImage(HDC dc, const Image& img, const RECT& dst) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, img.bitmap);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, mem, 0, 0, img.cx, img.cy, bf);
    SelectObject(mem, old);
    DeleteDC(mem);
  }

  // ---- creating controls
  HWND CreateChild(WinRec& r, Control& c) {
    // Only the kinds listed below get a native child; all others return null and stay windowless.
    // The child is created hidden at its scaled rect with the next child id, and PlaceAll or a
    // Visible mirror shows it. State is then mirrored in a fixed order: look, kind-specific
    // content, tooltip, then enabled.
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    std::wstring text = Wide(c.Text());
    switch (c.Kind()) {
      case ControlKind::Label:
        cls = L"STATIC";
        style |= SS_LEFT | SS_NOPREFIX;
        if (const std::string* a = c.Attribute("align"); a != nullptr && *a == "center") style |= SS_CENTER;
        if (const std::string* a = c.Attribute("align"); a != nullptr && *a == "right") style |= SS_RIGHT;
        break;
      case ControlKind::Button:
        cls = L"BUTTON";
        // With a "normalimage" the button is owner-drawn, so WM_DRAWITEM reaches DrawButton.
        style |= WS_TABSTOP | (ImagePath(c, "normalimage").empty() ? BS_PUSHBUTTON : BS_OWNERDRAW);
        if (text.empty()) {
          const std::string& n = c.Name();
          if (n == "windowclosebtn") text = L"\u00D7";
          else if (n == "windowminbtn") text = L"\u2013";
          else if (n == "windowmaxbtn") text = L"\u25A1";
          else if (n == "windowrestorebtn") text = L"\u2750";
        }
        break;
      case ControlKind::Option:
        cls = L"BUTTON";
        // Neither this nor the check box below uses an auto style: the button does not check
        // itself, and OnCommand mirrors the core's state back after each click.
        style |= WS_TABSTOP | BS_RADIOBUTTON;
        break;
      case ControlKind::CheckBox:
        cls = L"BUTTON";
        style |= WS_TABSTOP | BS_CHECKBOX;
        break;
      case ControlKind::Edit: {
        auto& e = static_cast<Edit&>(c);
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        ex |= WS_EX_CLIENTEDGE;
        if (e.IsPassword()) style |= ES_PASSWORD;
        if (e.IsReadOnly()) style |= ES_READONLY;
        if (e.IsMultiLine()) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN;
        if (e.IsNumberOnly()) style |= ES_NUMBER;
        break;
      }
      case ControlKind::IpAddress:
        cls = WC_IPADDRESSW;
        style |= WS_TABSTOP;
        // These kinds show no window text; their content is mirrored by kind below.
        text.clear();
        break;
      case ControlKind::RichEdit:
        // Without a rich-edit library this falls back to a plain edit.
        cls = richClass.empty() ? L"EDIT" : richClass.c_str();
        style |= WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
        ex |= WS_EX_CLIENTEDGE;
        text.clear();
        break;
      case ControlKind::Progress:
        cls = PROGRESS_CLASSW;
        text.clear();
        break;
      case ControlKind::AnimPicture:
        cls = kPictureClass;
        text.clear();
        break;
      case ControlKind::Combo:
        cls = WC_COMBOBOXW;
        style |= WS_TABSTOP | WS_VSCROLL |
                 (static_cast<Combo&>(c).IsEditable() ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
        break;
      case ControlKind::Grid: {
        auto& g = static_cast<Grid&>(c);
        cls = WC_LISTVIEWW;
        // A virtual grid owns no items, so the list view asks for every row's data through
        // LVN_GETDISPINFO.
        style |= WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | (g.IsVirtual() ? LVS_OWNERDATA : 0);
        ex |= WS_EX_CLIENTEDGE;
        text.clear();
        break;
      }
      case ControlKind::Tree:
        cls = WC_TREEVIEWW;
        style |= WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
        ex |= WS_EX_CLIENTEDGE;
        text.clear();
        break;
      default:
        return nullptr;  // containers, layouts, plain boxes, menus: painted by the frame
    }
    int id = r.nextId++;
    const Rect& g = c.GetRect();
    HWND h = CreateWindowExW(ex, cls, text.c_str(), style, r.Scale(g.left), r.Scale(g.top), r.Scale(g.Width()),
                             r.Scale(g.Height()), r.hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // On failure the control keeps no handle and stays without a window.
    if (h == nullptr) return nullptr;
    c.SetNativeHandle(reinterpret_cast<uintptr_t>(h));
    // Registered before the mirrors below, so ControlOf finds the control for any message they
    // raise.
    r.controls[h] = c.Id();
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW && c.Kind() == ControlKind::Button)
      SetWindowSubclass(h, ImageButtonHoverProc, 1, 0);
    ApplyFont(r, c);
    Mirror(r, c, ChangeKind::Look);
    switch (c.Kind()) {
      case ControlKind::Grid: {
        SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // Check states come by callback from LVN_GETDISPINFO, so the core's values are what is
        // shown.
        SendMessageW(h, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
        r.grids[c.Id()] = GridState{};
        Mirror(r, c, ChangeKind::Columns);
        Mirror(r, c, ChangeKind::Rows);
        break;
      }
      case ControlKind::Tree:
        Mirror(r, c, ChangeKind::Nodes);
        break;
      case ControlKind::Combo:
        Mirror(r, c, ChangeKind::Items);
        break;
      case ControlKind::RichEdit:
        // A zero event mask stops the rich edit's change notifications.
        SendMessageW(h, EM_SETEVENTMASK, 0, 0);
        Mirror(r, c, ChangeKind::Text);
        break;
      case ControlKind::AnimPicture:
        r.pictures[c.Id()] = PictureState{};
        // The state lives in r.pictures. Element addresses in an unordered_map stay stable across
        // inserts, so the pointer stored in the window holds until DestroySubtree erases the
        // entry.
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&r.pictures[c.Id()]));
        Mirror(r, c, ChangeKind::Frame);
        break;
      case ControlKind::Option:
      case ControlKind::CheckBox:
        Mirror(r, c, ChangeKind::Checked);
        break;
      case ControlKind::Progress:
        Mirror(r, c, ChangeKind::Value);
        break;
      case ControlKind::IpAddress:
      case ControlKind::Edit:
        Mirror(r, c, ChangeKind::Text);
        break;
      default:
        break;
    }
    Mirror(r, c, ChangeKind::Tooltip);
    Mirror(r, c, ChangeKind::Enabled);
    return h;
  }

  void CreateSubtree(WinRec& r, Control& root) {
    for (Control* c : Subtree(&root)) {
      // Only controls still without a handle get one, so calling this again over a subtree leaves
      // existing windows alone.
      if (c->NativeHandle() == 0) CreateChild(r, *c);
    }
  }

  void DestroySubtree(WinRec& r, Control& root) {
    for (Control* c : Subtree(&root)) {
      HWND h = H(*c);
      if (h == nullptr) continue;
      // The maps are cleared before the window goes, and the handle is reset so the control can
      // get a new window later.
      r.controls.erase(h);
      r.grids.erase(c->Id());
      r.pictures.erase(c->Id());
      r.trees.erase(c->Id());
      DestroyWindow(h);
      c->SetNativeHandle(0);
    }
  }

  // ---- mirroring
  void SetTextQuiet(HWND h, const std::string& text) {
    // The counter mutes OnCommand, so the EN_CHANGE this raises is not taken as typing.
    ++suppress;
    SetWindowTextW(h, Wide(text).c_str());
    --suppress;
  }

  void Mirror(WinRec& r, Control& c, ChangeKind kind, int row = -1, int column = -1) {
    HWND h = H(c);
    // Containers have no window, so hiding or disabling one must reach every native descendant. A
    // child is shown only when it is visible and its visible rect is non-empty. The frame is
    // repainted because windowless boxes change too.
    if (kind == ChangeKind::Visible || kind == ChangeKind::Enabled) {
      for (Control* d : Subtree(&c)) {
        HWND dh = H(*d);
        if (dh == nullptr) continue;
        if (kind == ChangeKind::Visible) {
          bool vis = d->IsVisible() && !d->VisibleRect().IsEmpty();
          ShowWindow(dh, vis ? SW_SHOWNA : SW_HIDE);
          // A grid coming into view is repainted without erase.
          if (vis && d->Kind() == ControlKind::Grid) InvalidateRect(dh, nullptr, FALSE);
        } else {
          EnableWindow(dh, d->IsEnabled());
        }
      }
      if (kind == ChangeKind::Visible) InvalidateRect(r.hwnd, nullptr, TRUE);
      return;
    }
    // For a windowless control only look changes matter, and they repaint the frame.
    if (h == nullptr) {
      if (kind == ChangeKind::Look) InvalidateRect(r.hwnd, nullptr, TRUE);
      return;
    }
    switch (kind) {
      case ChangeKind::Text:
        if (c.Kind() == ControlKind::RichEdit) {
          auto& re = static_cast<RichEdit&>(c);
          ++suppress;
          SetWindowTextW(h, L"");
          const auto& runs = re.Runs();
          for (size_t i = 0; i < runs.size(); ++i) {
            // Each run reaches the next run's offset or the text's end: runs at 0 and 5 in a
            // 12-byte text cover bytes 0 to 5 and 5 to 12.
            size_t end = i + 1 < runs.size() ? runs[i + 1].offset : re.Text().size();
            AppendRich(h, std::string_view(re.Text()).substr(runs[i].offset, end - runs[i].offset), runs[i].color);
          }
          --suppress;
        } else if (c.Kind() == ControlKind::IpAddress) {
          uint32_t a = 0;
          ++suppress;
          // An address that does not parse clears the fields.
          if (static_cast<IpAddress&>(c).Address(a)) SendMessageW(h, IPM_SETADDRESS, 0, static_cast<LPARAM>(a));
          else SendMessageW(h, IPM_CLEARADDRESS, 0, 0);
          --suppress;
        } else if (c.Kind() == ControlKind::Combo) {
          if (static_cast<Combo&>(c).IsEditable() && WindowTextOf(h) != c.Text()) SetTextQuiet(h, c.Text());
        } else if (c.Kind() != ControlKind::Grid && c.Kind() != ControlKind::Tree && c.Kind() != ControlKind::Progress &&
                   c.Kind() != ControlKind::AnimPicture) {
          if (WindowTextOf(h) != c.Text()) SetTextQuiet(h, c.Text());
          // New text may need the CJK face.
          ApplyFont(r, c);
        }
        break;
      case ChangeKind::Tooltip:
        // An edit shows the tip value as its cue banner. The tool is removed before it is added
        // again, so repeated mirrors never stack tools, and an empty tooltip only removes it.
        if (c.Kind() == ControlKind::Edit) SendMessageW(h, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(Wide(c.TipValue()).c_str()));
        if (r.tooltip != nullptr) {
          TOOLINFOW ti{};
          ti.cbSize = sizeof(ti);
          // The child's HWND is the tool id, and the tooltip subclasses the child to see its mouse
          // messages.
          ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
          ti.hwnd = r.hwnd;
          ti.uId = reinterpret_cast<UINT_PTR>(h);
          SendMessageW(r.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
          if (!c.Tooltip().empty()) {
            std::wstring tip = Wide(c.Tooltip());
            ti.lpszText = tip.data();
            SendMessageW(r.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
          }
        }
        break;
      case ChangeKind::Checked:
        if (auto* o = dynamic_cast<Option*>(&c)) SendMessageW(h, BM_SETCHECK, o->IsSelected() ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ChangeKind::Value:
        if (auto* p = dynamic_cast<Progress*>(&c)) {
          // The range is set before the position, because a position outside the old range would
          // be clamped.
          SendMessageW(h, PBM_SETRANGE32, static_cast<WPARAM>(p->Min()), static_cast<LPARAM>(p->Max()));
          SendMessageW(h, PBM_SETPOS, static_cast<WPARAM>(p->Value()), 0);
        }
        break;
      case ChangeKind::Frame:
        if (auto* a = dynamic_cast<AnimPicture*>(&c)) {
          PictureState& ps = r.pictures[c.Id()];
          const auto& frames = a->Frames();
          int i = a->CurrentFrame();
          // A frame index out of range shows no image.
          ps.image = i >= 0 && i < static_cast<int>(frames.size()) ? DecodeImage(frames[static_cast<size_t>(i)]) : nullptr;
          InvalidateRect(h, nullptr, TRUE);
        }
        break;
      case ChangeKind::Items:
      case ChangeKind::Selection:
        MirrorSelection(r, c, kind);
        break;
      case ChangeKind::Columns:
        MirrorColumns(r, static_cast<Grid&>(c));
        break;
      case ChangeKind::Rows:
        MirrorRows(r, static_cast<Grid&>(c));
        break;
      case ChangeKind::Cells:
        if (auto* g = dynamic_cast<Grid*>(&c)) {
          // Row 1 or more redraws that one list item. Row 0 means the header row and rebuilds the
          // columns. Any other row repaints the whole list.
          if (row >= 1) {
            SendMessageW(h, LVM_REDRAWITEMS, static_cast<WPARAM>(row - 1), static_cast<LPARAM>(row - 1));
          } else if (row == 0) {
            MirrorColumns(r, *g);
          } else {
            InvalidateRect(h, nullptr, FALSE);
          }
          (void)column;
        }
        break;
      case ChangeKind::Nodes:
        MirrorNodes(r, static_cast<TreeView&>(c));
        break;
      case ChangeKind::TextAppended:
        if (auto* re = dynamic_cast<RichEdit*>(&c)) {
          const RichEdit::Append& ap = re->LastAppend();
          ++suppress;
          AppendRich(h, std::string_view(re->Text()).substr(ap.offset, ap.length), ap.color);
          --suppress;
          // Scrolls down so the newest text stays in view.
          SendMessageW(h, WM_VSCROLL, SB_BOTTOM, 0);
        }
        break;
      case ChangeKind::Look:
        if (auto* e = dynamic_cast<Edit*>(&c); e != nullptr && c.Kind() == ControlKind::Edit)
          SendMessageW(h, EM_SETREADONLY, e->IsReadOnly(), 0);
        if (auto* e = dynamic_cast<Edit*>(&c); e != nullptr && c.Kind() == ControlKind::Edit && e->MaxChar() > 0)
          SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(e->MaxChar()), 0);
        if (c.Kind() == ControlKind::RichEdit && c.BkColor() != 0)
          SendMessageW(h, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(FromArgb(c.BkColor())));
        // The font may change with the look, and the control repaints with erase.
        ApplyFont(r, c);
        InvalidateRect(h, nullptr, TRUE);
        break;
      default:
        break;
    }
  }

  // Appends a run; text with CJK characters gets a face that has them.
  void AppendRich(HWND h, std::string_view text, uint32_t colorref) {
    // Selecting -1 to -1 puts an empty selection at the end, so the format set next applies to the
    // text replaced in. Bold and underline are in the mask with no effects, so they are turned off
    // for each run.
    SendMessageW(h, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
    cf.crTextColor = colorref & 0x00FFFFFF;
    if (HasCjk(text) && !CjkFace().empty()) {
      cf.dwMask |= CFM_FACE;
      wcsncpy(cf.szFaceName, CjkFace().c_str(), LF_FACESIZE - 1);
    }
    SendMessageW(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    std::wstring w = Wide(text);
    SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
  }

  void MirrorSelection(WinRec& r, Control& c, ChangeKind kind) {
    HWND h = H(c);
    // Muted throughout, so selection notifications raised here are not reported as the user's.
    ++suppress;
    if (auto* cb = dynamic_cast<Combo*>(&c)) {
      // An Items change refills the list before the current selection is set; CB_SETCURSEL with -1
      // clears the selection.
      if (kind == ChangeKind::Items) {
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        for (const auto& it : cb->Items()) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(it.text).c_str()));
        ApplyFont(r, c);
      }
      SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(cb->CurSel()), 0);
      if (cb->IsEditable() && WindowTextOf(h) != cb->Text()) SetWindowTextW(h, Wide(cb->Text()).c_str());
    } else if (auto* g = dynamic_cast<Grid*>(&c)) {
      int n = static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
      LVITEMW it{};
      it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      it.state = 0;
      // Index -1 clears selection and focus on every item. The core's selected and current rows
      // (1-based) are then set, rows beyond the item count are ignored, and the current row is
      // scrolled into view.
      SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
      int sel = g->SelectedRow();
      int cur = g->CurrentRow();
      if (sel >= 1 && sel <= n) {
        it.state = LVIS_SELECTED;
        it.stateMask = LVIS_SELECTED;
        SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(sel - 1), reinterpret_cast<LPARAM>(&it));
      }
      if (cur >= 1 && cur <= n) {
        it.state = LVIS_FOCUSED;
        it.stateMask = LVIS_FOCUSED;
        SendMessageW(h, LVM_SETITEMSTATE, static_cast<WPARAM>(cur - 1), reinterpret_cast<LPARAM>(&it));
        SendMessageW(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cur - 1), FALSE);
      }
    } else if (auto* t = dynamic_cast<TreeView*>(&c)) {
      auto& items = r.trees[c.Id()];
      TreeNode* s = t->SelectedNode();
      auto it = s != nullptr ? items.find(s->Id()) : items.end();
      SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(it != items.end() ? it->second : nullptr));
    }
    --suppress;
  }

  // Rebuilds the columns from scratch. Fixed widths are scaled, and columns of width 0 share what
  // remains, at least 40 units each. With 600 pixels of room, 200 fixed and 2 shared columns, each
  // shared column gets 200. With 250 of room each gets (250 - 200) / 2 = 25, raised to 40 at 96
  // dpi.
  void MirrorColumns(WinRec& r, Grid& g) {
    HWND h = H(g);
    // Deleting column 0 until that fails removes every column.
    while (SendMessageW(h, LVM_DELETECOLUMN, 0, 0)) {
    }
    GridState& gs = r.grids[g.Id()];
    gs.checkColumn = -1;
    RECT rc{};
    GetClientRect(h, &rc);
    int room = rc.right - rc.left;
    // Before the list is placed its client area is empty, so the room is estimated from the core
    // rect less a scrollbar and 4 pixels.
    if (room <= 0) room = r.Scale(g.GetRect().Width()) - GetSystemMetrics(SM_CXVSCROLL) - 4;
    int fixed = 0, shared = 0;
    for (int i = 0; i < g.ColumnCount(); ++i) {
      if (g.ColumnAt(i).width > 0) fixed += r.Scale(g.ColumnAt(i).width);
      else ++shared;
    }
    int share = shared > 0 ? std::max(r.Scale(40), (room - fixed) / shared) : 0;
    for (int i = 0; i < g.ColumnCount(); ++i) {
      const Grid::Column& col = g.ColumnAt(i);
      if (col.type == CellType::CheckBox && gs.checkColumn < 0) gs.checkColumn = i;
      std::wstring t = Wide(col.text);
      LVCOLUMNW lc{};
      lc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      lc.pszText = t.data();
      lc.cx = col.width > 0 ? r.Scale(col.width) : share;
      lc.iSubItem = i;
      SendMessageW(h, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lc));
    }
    DWORD exs = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | (gs.checkColumn >= 0 ? LVS_EX_CHECKBOXES : 0);
    // The mask covers all three styles, so check boxes are also turned off when no check column is
    // left.
    SendMessageW(h, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_CHECKBOXES, exs);
    // No header is shown with no columns or with a single untitled one; the style is only ever
    // added here.
    if (g.ColumnCount() == 0 || (g.ColumnCount() == 1 && g.ColumnAt(0).text.empty()))
      SetWindowLongPtrW(h, GWL_STYLE, GetWindowLongPtrW(h, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    ApplyFont(r, g);
  }

  void MirrorRows(WinRec& r, Grid& g) {
    HWND h = H(g);
    GridState& gs = r.grids[g.Id()];
    int n = g.DataRowCount();
    ++suppress;
    if (g.IsVirtual()) {
      // A virtual list gets just the count, keeping its scroll position, and every row will be
      // drawn again.
      gs.drawn.assign(static_cast<size_t>(n), 0);
      SendMessageW(h, LVM_SETITEMCOUNT, static_cast<WPARAM>(n), LVSICF_NOSCROLL);
    } else {
      // Items hold nothing of their own (texts and check states are callbacks), so
      // only their number follows the core: appending a row costs one insert.
      int have = static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0));
      if (n == 0) {
        SendMessageW(h, LVM_DELETEALLITEMS, 0, 0);
      } else {
        // Surplus items are removed from the end: having 5 and needing 3 deletes items 4 and 3.
        for (int i = have - 1; i >= n; --i) SendMessageW(h, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
      }
      // Reserves room before the inserts; having 3 and needing 5 then inserts items 3 and 4 with
      // callback text.
      if (n > have) SendMessageW(h, LVM_SETITEMCOUNT, static_cast<WPARAM>(n), 0);
      for (int i = have; i < n; ++i) {
        LVITEMW it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
      }
    }
    --suppress;
    ApplyFont(r, g);
    // The count changes which rows exist, so the selection is applied again and the list
    // repainted.
    MirrorSelection(r, g, ChangeKind::Selection);
    InvalidateRect(h, nullptr, FALSE);
  }

  // Deletes and re-inserts every node in AllNodes order under its parent's item, or at the root
  // when the parent has none yet; expansion comes after all items exist. Node ids ride in lParam
  // for NodeAt.
  void MirrorNodes(WinRec& r, TreeView& t) {
    HWND h = H(t);
    auto& items = r.trees[t.Id()];
    ++suppress;
    SendMessageW(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    items.clear();
    for (TreeNode* n : t.AllNodes()) {
      std::wstring text = Wide(n->Text());
      TVINSERTSTRUCTW ins{};
      auto parent = n->Parent() != nullptr ? items.find(n->Parent()->Id()) : items.end();
      ins.hParent = parent != items.end() ? parent->second : TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT | TVIF_PARAM;
      ins.item.pszText = text.data();
      ins.item.lParam = static_cast<LPARAM>(n->Id());
      items[n->Id()] = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    for (TreeNode* n : t.AllNodes()) {
      if (n->IsExpanded() && n->ChildCount() > 0)
        SendMessageW(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[n->Id()]));
    }
    --suppress;
    ApplyFont(r, t);
    MirrorSelection(r, t, ChangeKind::Selection);
  }

  void PlaceAll(WinRec& r) {
    DropBackgroundPattern(r);  // the boxes may have moved
    if (r.window->Root() == nullptr) return;
    std::vector<Control*> all = Subtree(r.window->Root());
    // All moves are deferred into one batch. If DeferWindowPos fails, dwp becomes null and the
    // remaining controls are moved one by one with SetWindowPos.
    HDWP dwp = BeginDeferWindowPos(static_cast<int>(all.size()));
    for (Control* c : all) {
      HWND h = H(*c);
      if (h == nullptr) continue;
      Rect v = c->VisibleRect();
      Rect g = c->GetRect();
      RECT now{};
      GetClientRect(h, &now);
      // The IP address control is recreated whenever its client size differs from the target.
      if (c->Kind() == ControlKind::IpAddress && (now.right != r.Scale(g.Width()) || now.bottom != r.Scale(g.Height()))) {
        // The IP address control lays its four fields out only when it is created.
        DestroySubtree(r, *c);
        h = CreateChild(r, *c);
        if (h == nullptr) continue;
      }
      if (c->Kind() == ControlKind::Label) {
        // Short labels centre their line vertically, as the layouts expect.
        LONG_PTR st = GetWindowLongPtrW(h, GWL_STYLE);
        // A label is centred when it is at most 40 units tall and has a single line: a 24-unit
        // label is centred, a two-line one is not.
        bool centre = g.Height() <= 40 && c->Text().find('\n') == std::string::npos;
        LONG_PTR want = centre ? (st | SS_CENTERIMAGE) : (st & ~static_cast<LONG_PTR>(SS_CENTERIMAGE));
        if (want != st) SetWindowLongPtrW(h, GWL_STYLE, want);
      }
      bool vis = c->IsVisible() && !v.IsEmpty();
      int cy = r.Scale(g.Height());
      if (c->Kind() == ControlKind::Combo) cy = r.Scale(g.Height() + 200);  // room for the drop-down list
      // Showing and hiding ride on the same move.
      UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (vis ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
      if (dwp != nullptr) dwp = DeferWindowPos(dwp, h, nullptr, r.Scale(g.left), r.Scale(g.top), r.Scale(g.Width()), cy, flags);
      else SetWindowPos(h, nullptr, r.Scale(g.left), r.Scale(g.top), r.Scale(g.Width()), cy, flags);
      // Clip to the visible part (a child scrolled out of its parent's room).
      if (vis && !(v == g)) {
        HRGN rgn = CreateRectRgn(r.Scale(v.left - g.left), r.Scale(v.top - g.top), r.Scale(v.right - g.left),
                                 r.Scale(v.bottom - g.top));
        SetWindowRgn(h, rgn, FALSE);
      } else {
        SetWindowRgn(h, nullptr, FALSE);
      }
    }
    if (dwp != nullptr) EndDeferWindowPos(dwp);
    // Once the moves are done, grids with any shared-width column are split again for their new
    // width.
    for (auto& [id, gs] : r.grids) {
      if (auto* g = dynamic_cast<Grid*>(r.window->FindControlById(id)); g != nullptr && g->ColumnCount() > 0) {
        bool anyShared = false;
        for (int i = 0; i < g->ColumnCount(); ++i) anyShared = anyShared || g->ColumnAt(i).width == 0;
        if (anyShared) MirrorColumns(r, *g);
      }
    }
    InvalidateRect(r.hwnd, nullptr, TRUE);
  }

  // ---- painting the frame: backgrounds of containers and boxes, their images
  void PaintFrame(WinRec& r, HDC dc) {
    // Fills the frame with its colour, then paints the windowless boxes top-down in Subtree order,
    // so children cover their parents.
    RECT all{};
    GetClientRect(r.hwnd, &all);
    FillRect(dc, &all, r.bkBrush);
    if (r.window->Root() == nullptr) return;
    for (Control* c : Subtree(r.window->Root())) {
      // Controls that have a window paint themselves.
      if (H(*c) != nullptr || !c->IsVisible()) continue;
      Rect v = c->VisibleRect();
      if (v.IsEmpty()) continue;
      RECT rc{r.Scale(v.left), r.Scale(v.top), r.Scale(v.right), r.Scale(v.bottom)};
      if (c->BkColor() != 0 && (c->BkColor() >> 24) != 0) {
        HBRUSH b = CreateSolidBrush(FromArgb(c->BkColor()));
        FillRect(dc, &rc, b);
        DeleteObject(b);
      }
      if (const Image* im = DecodeImage(ImagePath(*c, "bkimage"))) DrawImage(dc, *im, rc);
      if (const Image* im = DecodeImage(ImagePath(*c, "foreimage"))) DrawImage(dc, *im, rc);
      if (c->Kind() == ControlKind::Control || c->Kind() == ControlKind::Container) {
        if (!c->Text().empty()) {
          SetBkMode(dc, TRANSPARENT);
          // A text colour of 0 means the system window-text colour.
          SetTextColor(dc, c->TextColor() != 0 ? FromArgb(c->TextColor()) : GetSysColor(COLOR_WINDOWTEXT));
          HGDIOBJ old = SelectObject(dc, FontFor(r, c->Font(), HasCjk(c->Text())));
          std::wstring t = Wide(c->Text());
          DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          SelectObject(dc, old);
        }
      }
    }
    // Borders last, so that no box's background covers an ancestor's border.
    for (Control* c : Subtree(r.window->Root())) {
      if (H(*c) != nullptr || !c->IsVisible()) continue;
      uint32_t color = 0;
      const std::string* bc = c->Attribute("bordercolor");
      if (bc == nullptr || !ParseColorAttr(*bc, color) || (color >> 24) == 0) continue;
      int size = 1;
      if (const std::string* bs = c->Attribute("bordersize"); bs != nullptr && !ParseIntAttr(*bs, size)) size = 1;
      if (size <= 0) continue;
      Rect g = c->GetRect();
      Rect v = c->VisibleRect();
      if (v.IsEmpty()) continue;
      // The frame's DCs have their origin at the client's top left, so the clip region uses client
      // pixels directly.
      HRGN clip = CreateRectRgn(r.Scale(v.left), r.Scale(v.top), r.Scale(v.right), r.Scale(v.bottom));
      SelectClipRgn(dc, clip);
      HBRUSH b = CreateSolidBrush(FromArgb(color));
      int w = r.Scale(size);
      RECT edges[4] = {{r.Scale(g.left), r.Scale(g.top), r.Scale(g.right), r.Scale(g.top) + w},
                       {r.Scale(g.left), r.Scale(g.bottom) - w, r.Scale(g.right), r.Scale(g.bottom)},
                       {r.Scale(g.left), r.Scale(g.top), r.Scale(g.left) + w, r.Scale(g.bottom)},
                       {r.Scale(g.right) - w, r.Scale(g.top), r.Scale(g.right), r.Scale(g.bottom)}};
      for (const RECT& e : edges) FillRect(dc, &e, b);
      DeleteObject(b);
      SelectClipRgn(dc, nullptr);
      DeleteObject(clip);
    }
  }

  // Returns null for an HWND not registered in this frame or whose control is gone.
  Control* ControlOf(WinRec& r, HWND child) {
    auto it = r.controls.find(child);
    return it != r.controls.end() ? r.window->FindControlById(it->second) : nullptr;
  }

  // ---- input from the native controls
  void OnCommand(WinRec& r, HWND child, UINT code) {
    // Notifications are dropped while the backend is setting state itself.
    Control* c = ControlOf(r, child);
    if (c == nullptr || suppress > 0) return;
    switch (c->Kind()) {
      case ControlKind::Button:
      case ControlKind::Option:
      case ControlKind::CheckBox:
        if (code == BN_CLICKED) {
          // Activate runs the core's handlers, which may remove the control. Because these buttons
          // do not toggle themselves, the check state is mirrored back, but only while the guard
          // reports the control alive.
          ControlGuard alive(*c);
          c->Activate();
          if (alive.Alive()) Mirror(r, *c, ChangeKind::Checked);
        }
        break;
      case ControlKind::Edit:
        if (code == EN_CHANGE) {
          auto* e = static_cast<Edit*>(c);
          ControlGuard alive(*c);
          // When the core refuses the typed text, its own text is written back quietly.
          if (!e->UserType(WindowTextOf(child)) && alive.Alive()) SetTextQuiet(child, e->Text());
        }
        break;
      case ControlKind::IpAddress:
        if (code == EN_CHANGE || code == EN_KILLFOCUS) {
          DWORD a = 0;
          auto fields = static_cast<int>(SendMessageW(child, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)));
          std::string text;
          if (fields == 4) {
            text = std::to_string(FIRST_IPADDRESS(a)) + "." + std::to_string(SECOND_IPADDRESS(a)) + "." +
                   std::to_string(THIRD_IPADDRESS(a)) + "." + std::to_string(FOURTH_IPADDRESS(a));
          }
          if (fields == 0 || fields == 4) static_cast<IpAddress*>(c)->UserType(text);
        }
        break;
      case ControlKind::Combo: {
        auto* cb = static_cast<Combo*>(c);
        // A selection reports the native index; typing reports the edit text.
        if (code == CBN_SELCHANGE) cb->UserSelect(static_cast<int>(SendMessageW(child, CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE) cb->UserType(WindowTextOf(child));
        break;
      }
      default:
        break;
    }
  }

  // Grids and trees get their own handlers; other notifications return 0.
  LRESULT OnNotifyMsg(WinRec& r, NMHDR* nm) {
    Control* c = ControlOf(r, nm->hwndFrom);
    if (c == nullptr) return 0;
    if (auto* g = dynamic_cast<Grid*>(c)) return OnGridNotify(r, *g, nm);
    if (auto* t = dynamic_cast<TreeView*>(c)) return OnTreeNotify(r, *t, nm);
    return 0;
  }

  LRESULT OnGridNotify(WinRec& r, Grid& g, NMHDR* nm) {
    GridState& gs = r.grids[g.Id()];
    switch (nm->code) {
      case LVN_GETDISPINFOW: {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(nm);
        // Rows are 1-based, so list item 0 is row 1; requests beyond the core's rows are ignored.
        int row = di->item.iItem + 1;
        if (row < 1 || row > g.DataRowCount()) return 0;
        // The first request for a virtual row asks the core to fill that row once, and the drawn
        // flag stays set until the next Rows mirror. The guard stops here if drawing removed the
        // grid.
        if (g.IsVirtual() && static_cast<size_t>(row - 1) < gs.drawn.size() && !gs.drawn[static_cast<size_t>(row - 1)]) {
          gs.drawn[static_cast<size_t>(row - 1)] = 1;
          ControlGuard alive(g);
          g.Draw(row, row);
          if (!alive.Alive()) return 0;
        }
        if ((di->item.mask & LVIF_TEXT) != 0 && di->item.pszText != nullptr && di->item.cchTextMax > 0) {
          std::wstring t = Wide(g.CellText(row, di->item.iSubItem));
          // The text is cut to the buffer: at most cchTextMax - 1 characters and a terminator.
          size_t n = std::min(t.size(), static_cast<size_t>(di->item.cchTextMax - 1));
          std::copy_n(t.c_str(), n, di->item.pszText);
          di->item.pszText[n] = L'\0';
        }
        if ((di->item.mask & LVIF_STATE) != 0 && gs.checkColumn >= 0) {
          // State image 2 is checked and 1 is unchecked.
          di->item.state = INDEXTOSTATEIMAGEMASK(g.CellChecked(row, gs.checkColumn) ? 2 : 1);
          di->item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        return 0;
      }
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
        // For a real click iItem is set; when it is negative, the subitem hit test at the click
        // point decides. A click on a row's check-box image is reported on the check column, and
        // rows are passed 1-based.
        if (suppress > 0) return 0;
        auto* ia = reinterpret_cast<NMITEMACTIVATE*>(nm);
        LVHITTESTINFO ht{};
        ht.pt = ia->ptAction;
        SendMessageW(nm->hwndFrom, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
        int item = ia->iItem >= 0 ? ia->iItem : ht.iItem;
        int sub = ia->iItem >= 0 ? ia->iSubItem : ht.iSubItem;
        if (item < 0) return 0;
        if ((ht.flags & LVHT_ONITEMSTATEICON) != 0 && gs.checkColumn >= 0) sub = gs.checkColumn;
        if (nm->code == NM_CLICK) g.UserClickRow(item + 1, sub);
        else if (nm->code == NM_RCLICK) g.UserRightClickRow(item + 1, sub);
        else g.UserDoubleClickRow(item + 1, sub);
        return 0;
      }
      case LVN_COLUMNCLICK:
        // A header click is reported as row 0 of that column.
        if (suppress == 0) g.UserClickRow(0, reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem);
        return 0;
      case NM_CUSTOMDRAW: {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
        // Asks for the per-item and then the per-subitem stages. Each cell takes its own colour,
        // else the grid's text colour, else the system colour.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
        if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
          int row = static_cast<int>(cd->nmcd.dwItemSpec) + 1;
          uint32_t color = g.CellColor(row, cd->iSubItem);
          if (color == 0) color = g.TextColor();
          cd->clrText = color != 0 ? FromArgb(color) : GetSysColor(COLOR_WINDOWTEXT);
          // CDRF_NEWFONT makes the list view use the clrText just set.
          return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
      }
      default:
        return 0;
    }
  }

  // Reads the node id from the item's lParam and returns the core node with that id. The result is
  // null for a null item, a failed read or an unknown id.
  TreeNode* NodeAt(TreeView& t, HWND h, HTREEITEM item) {
    if (item == nullptr) return nullptr;
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    if (!SendMessageW(h, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
    return t.FindNode(static_cast<uint64_t>(it.lParam));
  }

  LRESULT OnTreeNotify(WinRec&, TreeView& t, NMHDR* nm) {
    // Muted while MirrorNodes or MirrorSelection change the tree.
    if (suppress > 0) return 0;
    HWND h = nm->hwndFrom;
    switch (nm->code) {
      case TVN_SELCHANGEDW: {
        auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
        // TVC_UNKNOWN marks a selection made by code, which is not echoed back to the core.
        if (tv->action == TVC_UNKNOWN) return 0;
        if (TreeNode* n = NodeAt(t, h, tv->itemNew.hItem)) t.SelectNode(n, true);
        return 0;
      }
      case NM_CLICK:
      case NM_RCLICK:
      case NM_DBLCLK: {
        TVHITTESTINFO ht{};
        // Click notifications carry no position, so the pointer's current position is hit-tested.
        GetCursorPos(&ht.pt);
        ScreenToClient(h, &ht.pt);
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
        TreeNode* n = NodeAt(t, h, item);
        if (n == nullptr) return 0;
        if (nm->code == NM_CLICK) t.UserClickNode(n);
        else if (nm->code == NM_RCLICK) t.UserRightClickNode(n);
        else t.UserDoubleClickNode(n);
        // Returning nonzero for a right-click stops the tree view's default handling of it.
        return nm->code == NM_RCLICK ? 1 : 0;
      }
      default:
        return 0;
    }
  }

  // ---- the loops
  WinRec* FrameOf(HWND h) {
    // Maps any window inside a frame to that frame's record through its root ancestor; windows
    // that belong to no frame give null.
    if (h == nullptr) return nullptr;
    HWND root = GetAncestor(h, GA_ROOT);
    auto it = frames.find(root);
    return it != frames.end() ? it->second : nullptr;
  }

  // Keys go to the core's window first (Ctrl+F9 and the like); Enter in a single-line
  // edit is that edit's "return".
  bool PreTranslate(MSG& m) {
    // Only key-down messages are examined. Enter in a single-line edit becomes that edit's return
    // and is swallowed. Every other key goes to the core's window first; a consumed key is
    // swallowed, and a key whose handling closed the window is dropped. The rest go through
    // IsDialogMessage for tab and arrow navigation.
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    WinRec* r = FrameOf(m.hwnd);
    if (r == nullptr) return false;
    // The handle is read before dispatch so that afterwards it can tell whether the window still
    // exists.
    WindowHandle wh = r->window->Handle();
    Toolkit* tk = Tk();
    if (m.wParam == VK_RETURN) {
      if (Control* c = ControlOf(*r, m.hwnd); c != nullptr && c->Kind() == ControlKind::Edit) {
        auto* e = static_cast<Edit*>(c);
        if (!e->IsMultiLine()) {
          e->UserReturn();
          return true;
        }
      }
    }
    Message msg(static_cast<uint32_t>(m.message == WM_SYSKEYDOWN ? WM_SYSKEYDOWN : kMsgKeyDown),
                static_cast<uint64_t>(m.wParam), static_cast<int64_t>(m.lParam));
    bool consumed = r->window->DispatchWindowMessage(msg);
    if (consumed) return true;
    if (tk != nullptr && tk->FromHandle(wh) == nullptr) return true;
    return IsDialogMessageW(r->hwnd, &m) != FALSE;
  }

  void Handle(MSG& m) {
    // Keys taken by PreTranslate never reach the window procedures.
    if (PreTranslate(m)) return;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
};

namespace {

// Set by the constructor and cleared by the destructor; HiddenProc and FrameProc fall back to the
// default procedure while it is null.
Win32Backend::Impl* g_impl = nullptr;  // the UI thread's backend (one per process)

LRESULT CALLBACK HiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Backend::Impl* impl = g_impl;
  if (impl != nullptr) {
    if (msg == kMsgWake) {
      // Cleared before draining, so a Wake raised during dispatch posts a fresh message.
      impl->wakePending = false;
      if (Toolkit* tk = impl->Tk()) tk->DispatchPosted();
      return 0;
    }
    if (msg == kMsgTimers || (msg == WM_TIMER && wp == kTimerId)) {
      // The timer is one-shot: it is killed on firing, then re-armed through TimersChanged for the
      // next due time.
      if (msg == WM_TIMER) KillTimer(h, kTimerId);
      if (Toolkit* tk = impl->Tk()) {
        tk->RunDueTimers();
        impl->self->TimersChanged(tk->NextTimerDue());
      }
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PictureProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HWND parent = GetParent(h);
    // The background comes from the parent as for a static control, so the picture sits on
    // whatever lies beneath it.
    HBRUSH bk = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(h)));
    FillRect(dc, &rc, bk != nullptr ? bk : GetSysColorBrush(COLOR_BTNFACE));
    auto* st = reinterpret_cast<PictureState*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (st != nullptr && st->image != nullptr) {
      // Centred, scaled down to fit, aspect kept.
      const Image& im = *st->image;
      int w = rc.right, hh = rc.bottom;
      int cx = im.cx, cy = im.cy;
      // Only larger images shrink, and the side that overflows more decides the scale. A 200 by
      // 100 image in a 100 by 100 window gives 200·100 > 100·100, so it becomes 100 by 50, placed
      // at (0, 25).
      if (cx > w || cy > hh) {
        if (cx * hh > cy * w) {
          cy = MulDiv(cy, w, cx);
          cx = w;
        } else {
          cx = MulDiv(cx, hh, cy);
          cy = hh;
        }
      }
      RECT dst{(w - cx) / 2, (hh - cy) / 2, (w - cx) / 2 + cx, (hh - cy) / 2 + cy};
      Win32Backend::Impl::DrawImage(dc, im, dst);
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Backend::Impl* impl = g_impl;
  WinRec* r = nullptr;
  if (impl != nullptr) {
    auto it = impl->frames.find(h);
    if (it != impl->frames.end()) r = it->second;
  }
  // Messages that arrive before the record is registered, such as those during CreateWindowEx, or
  // after the frame is unregistered go to the default procedure.
  if (r == nullptr || r->window == nullptr) return DefWindowProcW(h, msg, wp, lp);
  Window& w = *r->window;
  switch (msg) {
    case WM_COMMAND:
      // Only control notifications (lParam set) are handled; menu and accelerator commands are
      // dropped.
      if (lp != 0) impl->OnCommand(*r, reinterpret_cast<HWND>(lp), HIWORD(wp));
      return 0;
    case WM_NOTIFY:
      return impl->OnNotifyMsg(*r, reinterpret_cast<NMHDR*>(lp));
    case WM_DRAWITEM:
      impl->DrawButton(*r, *reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    case WM_ERASEBKGND:
      // Nothing is erased, because WM_PAINT covers the whole client area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      impl->PaintFrame(*r, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    // Labels, buttons and pictures are filled with what lies under them and draw their text
    // transparently.
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wp);
      Control* c = impl->ControlOf(*r, reinterpret_cast<HWND>(lp));
      SetBkMode(dc, TRANSPARENT);
      if (c != nullptr && c->TextColor() != 0) SetTextColor(dc, FromArgb(c->TextColor()));
      return reinterpret_cast<LRESULT>(impl->BackgroundBrush(*r, c, dc, reinterpret_cast<HWND>(lp)));
    }
    case WM_CTLCOLOREDIT: {
      Control* c = impl->ControlOf(*r, reinterpret_cast<HWND>(lp));
      if (c != nullptr && c->TextColor() != 0) SetTextColor(reinterpret_cast<HDC>(wp), FromArgb(c->TextColor()));
      // Edits keep their own background; only the text colour follows the core.
      return DefWindowProcW(h, msg, wp, lp);
    }
    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcW(h, msg, wp, lp);
      // Only custom-caption frames change hit testing, and only inside the client area.
      if (hit != HTCLIENT || !r->customCaption) return hit;
      // Screen coordinates are signed: they are negative on monitors left of or above the primary
      // one.
      POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      ScreenToClient(h, &pt);
      RECT rc;
      GetClientRect(h, &rc);
      // "sizebox" gives border widths (left, top, right, bottom) in core units. Corners are
      // checked before edges, and a maximised frame has no borders. With "4,4,4,4" at 144 dpi each
      // border is 6 pixels.
      if (const std::string* sb = w.WindowAttribute("sizebox"); sb != nullptr && !IsZoomed(h)) {
        int l = 0, t = 0, rr = 0, b = 0;
        if (sscanf(sb->c_str(), "%d,%d,%d,%d", &l, &t, &rr, &b) == 4) {
          bool left = pt.x < r->Scale(l), right = pt.x >= rc.right - r->Scale(rr);
          bool top = pt.y < r->Scale(t), bottom = pt.y >= rc.bottom - r->Scale(b);
          if (top && left) return HTTOPLEFT;
          if (top && right) return HTTOPRIGHT;
          if (bottom && left) return HTBOTTOMLEFT;
          if (bottom && right) return HTBOTTOMRIGHT;
          if (left) return HTLEFT;
          if (right) return HTRIGHT;
          if (top) return HTTOP;
          if (bottom) return HTBOTTOM;
        }
      }
      if (const std::string* cap = w.WindowAttribute("caption")) {
        int l = 0, t = 0, rr = 0, b = 0;
        // "caption" gives a left and right inset plus a top and bottom y, so "0,0,0,32" makes the
        // top 32 units a drag area across the full width.
        if (sscanf(cap->c_str(), "%d,%d,%d,%d", &l, &t, &rr, &b) == 4 && pt.y >= r->Scale(t) && pt.y < r->Scale(b) &&
            pt.x >= r->Scale(l) && pt.x < rc.right - r->Scale(rr))
          return HTCAPTION;
      }
      return HTCLIENT;
    }
    case WM_SIZE:
      if (wp == SIZE_MINIMIZED) {
        if (!w.IsMinimized()) w.Minimize();
      } else {
        // Client pixels are converted back to core units: 1500 pixels at 144 dpi are 1000.
        int cx = MulDiv(LOWORD(lp), 96, static_cast<int>(r->dpi));
        int cy = MulDiv(HIWORD(lp), 96, static_cast<int>(r->dpi));
        // The core's minimised, maximised and restored state follows the native one before the
        // size is passed on.
        if (wp == SIZE_MAXIMIZED && !w.IsMaximized()) w.Maximize();
        if (wp == SIZE_RESTORED && (w.IsMinimized() || w.IsMaximized())) w.Restore();
        if (cx > 0 && cy > 0 && !(w.ClientSize() == Size{cx, cy})) w.SetClientSize(Size{cx, cy});
        impl->ApplyRoundCorners(*r, wp == SIZE_MAXIMIZED);
      }
      return 0;
    case WM_GETMINMAXINFO:
      return DefWindowProcW(h, msg, wp, lp);
    case WM_DPICHANGED: {
      // HIWORD holds the new dpi's y value.
      r->dpi = HIWORD(wp);
      // Fonts are detached before FreeFonts deletes them, then recreated at the new dpi for every
      // control. The frame then moves to the rect the system suggests, and all children are placed
      // again.
      for (auto& [child, id] : r->controls) SendMessageW(child, WM_SETFONT, 0, FALSE);
      impl->FreeFonts(*r);
      for (Control* c : Subtree(w.Root())) impl->ApplyFont(*r, *c);
      auto* suggested = reinterpret_cast<RECT*>(lp);
      SetWindowPos(h, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      impl->PlaceAll(*r);
      return 0;
    }
    case kMsgLayout:
      // Cleared first, so an invalidation during this pass posts another.
      r->layoutPosted = false;
      if (w.IsLayoutDirty()) w.UpdateLayout();
      return 0;
    case WM_CLOSE: {
      // The core decides what closing does; the window is not destroyed here.
      Message m(kMsgClose, 0, 0);
      w.DispatchWindowMessage(m);
      return 0;
    }
    case WM_DESTROY:
      return 0;
    default:
      break;
  }
  // Device changes, registered messages and the WM_USER range go to the core window, and a
  // consumed message returns the result the core set.
  if (msg == WM_DEVICECHANGE || msg >= 0xC000 || (msg >= WM_USER && msg < WM_APP)) {
    Message m(static_cast<uint32_t>(msg), static_cast<uint64_t>(wp), static_cast<int64_t>(lp));
    if (w.DispatchWindowMessage(m)) return static_cast<LRESULT>(m.result);
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// SetProcessDpiAwarenessContext is looked up at run time because some systems lack it; failing
// that, the process becomes system-aware.
void EnableDpiAwareness() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using SetCtx = BOOL(WINAPI*)(HANDLE);
  auto setCtx = user != nullptr ? reinterpret_cast<SetCtx>(reinterpret_cast<void*>(
                                      GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                                : nullptr;
  if (setCtx != nullptr && setCtx(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;  // per monitor v2
  SetProcessDPIAware();
}

// Uses the per-window dpi when the system offers it and a window is given, else the screen's
// vertical dpi, else 96.
UINT DpiOf(HWND h) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using GetDpi = UINT(WINAPI*)(HWND);
  auto getDpi = user != nullptr ? reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
                                : nullptr;
  UINT dpi = getDpi != nullptr && h != nullptr ? getDpi(h) : 0;
  if (dpi == 0) {
    HDC dc = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
  }
  return dpi != 0 ? dpi : 96;
}

}  // namespace

// ---------------------------------------------------------------------------------

Win32Backend::Win32Backend() : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->instance = GetModuleHandleW(nullptr);
  // Set before any window is created, so the window procedures find the backend.
  g_impl = impl_.get();
  EnableDpiAwareness();
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS |
                                            ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  // Rich edits use the first library that loads; with neither, CreateChild uses a plain edit.
  if (LoadLibraryW(L"riched20.dll") != nullptr) impl_->richClass = L"RichEdit20W";
  else if (LoadLibraryW(L"msftedit.dll") != nullptr) impl_->richClass = L"RICHEDIT50W";
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Only a successful initialisation is undone in the destructor.
  impl_->comReady = SUCCEEDED(hr);
  // A failed factory leaves wic null, and DecodeImage then fails every image.
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&impl_->wic));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = HiddenProc;
  wc.hInstance = impl_->instance;
  wc.lpszClassName = kHiddenClass;
  RegisterClassExW(&wc);
  WNDCLASSEXW pc{};
  pc.cbSize = sizeof(pc);
  pc.lpfnWndProc = PictureProc;
  pc.hInstance = impl_->instance;
  pc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  pc.lpszClassName = kPictureClass;
  RegisterClassExW(&pc);
  // A message-only window, never shown, that receives wakes and timers.
  impl_->hidden = CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, impl_->instance, nullptr);
  // Without this window the backend is unusable: IsUsable is false and CreateNativeWindow returns
  // initError.
  if (impl_->hidden == nullptr) {
    impl_->initError = "the message window could not be created (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  // Top-level windows need a display driver (under Wine: an X display); message-only
  // windows do not. Probe once so that callers can tell.
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, kPictureClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               impl_->instance, nullptr);
  if (probe == nullptr) {
    impl_->initError = "top-level windows cannot be created (error " + std::to_string(GetLastError()) +
                       "): no display driver (under Wine: no X display)";
    DestroyWindow(impl_->hidden);
    impl_->hidden = nullptr;
    return;
  }
  // The probe window served only as a test and is destroyed at once.
  DestroyWindow(probe);
}

Win32Backend::~Win32Backend() {
  // Frames are destroyed here while still registered, and their records and fonts go with them.
  for (auto& [f, rec] : impl_->frames) {
    DestroyWindow(f);
    impl_->FreeFonts(*rec);
    delete rec;
  }
  impl_->frames.clear();
  for (auto& [p, img] : impl_->images) {
    if (img.bitmap != nullptr) DeleteObject(img.bitmap);
  }
  if (impl_->hidden != nullptr) DestroyWindow(impl_->hidden);
  if (impl_->wic != nullptr) impl_->wic->Release();
  if (impl_->comReady) CoUninitialize();
  if (g_impl == impl_.get()) g_impl = nullptr;
}

bool Win32Backend::IsUsable() const { return impl_->hidden != nullptr; }
const std::string& Win32Backend::InitError() const { return impl_->initError; }

// The frame class is registered once per name, so "showshadow" on the first window of a class
// decides the shadow for every window of that class.
bool Win32Backend::CreateNativeWindow(Window& window, Window* owner, std::string& error) {
  if (impl_->hidden == nullptr) {
    error = impl_->initError;
    return false;
  }
  std::wstring cls = Wide(window.WindowClassName());
  if (!impl_->registered[cls]) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    // "showshadow": the system's drop shadow under the frame.
    if (const std::string* sh = window.WindowAttribute("showshadow"); sh != nullptr && text::EqualsNoCase(*sh, "true"))
      wc.style |= CS_DROPSHADOW;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = impl_->instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(impl_->instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = cls.c_str();
    // A class registered earlier under the same name is accepted.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      error = "the window class could not be registered (error " + std::to_string(GetLastError()) + ")";
      return false;
    }
    impl_->registered[cls] = true;
  }
  auto* rec = new WinRec;
  rec->window = &window;
  rec->customCaption = window.WindowAttribute("caption") != nullptr;
  DWORD style = WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
  // A custom caption makes a popup frame with no system title bar; otherwise the frame gets a
  // normal caption.
  style |= rec->customCaption ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION;
  // A "sizebox" adds a maximise box and, with the system caption, a sizing border.
  if (window.WindowAttribute("sizebox") != nullptr) style |= WS_MAXIMIZEBOX | (rec->customCaption ? 0 : WS_THICKFRAME);
  HWND ownerH = owner != nullptr && Impl::Rec(*owner) != nullptr ? Impl::Rec(*owner)->hwnd : nullptr;
  // The size is first computed at the owner's dpi, or at the screen's dpi when there is no owner.
  rec->dpi = DpiOf(ownerH);
  Size sz = window.ClientSize();
  RECT rc{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
  AdjustWindowRectEx(&rc, style, FALSE, WS_EX_APPWINDOW);
  // Only unowned frames get WS_EX_APPWINDOW, and so a taskbar button of their own.
  HWND h = CreateWindowExW(ownerH != nullptr ? 0 : WS_EX_APPWINDOW, cls.c_str(), Wide(window.Title()).c_str(), style,
                           CW_USEDEFAULT, CW_USEDEFAULT, rc.right - rc.left, rc.bottom - rc.top, ownerH, nullptr,
                           impl_->instance, nullptr);
  if (h == nullptr) {
    error = "CreateWindowEx failed (error " + std::to_string(GetLastError()) + ")";
    delete rec;
    return false;
  }
  rec->hwnd = h;
  UINT dpi = DpiOf(h);
  // The dpi is checked again on the monitor the frame actually opened on: an 800 by 600 client
  // created at 96 dpi on a 144 dpi monitor is resized to 1200 by 900.
  if (dpi != rec->dpi) {
    rec->dpi = dpi;
    RECT r2{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
    AdjustWindowRectEx(&r2, style, FALSE, WS_EX_APPWINDOW);
    SetWindowPos(h, nullptr, 0, 0, r2.right - r2.left, r2.bottom - r2.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  uint32_t bk = window.Root() != nullptr ? window.Root()->BkColor() : 0;
  // Uses the root's colour, or the system button face when the root has none; alpha is not
  // consulted here.
  rec->bk = bk != 0 ? FromArgb(bk) : GetSysColor(COLOR_BTNFACE);
  rec->bkBrush = CreateSolidBrush(rec->bk);
  rec->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, h,
                                 nullptr, impl_->instance, nullptr);
  // The record is registered and attached before the children are made, because CreateChild and
  // the messages it raises look it up.
  impl_->frames[h] = rec;
  window.SetNativeData(rec);
  Impl::ApplyRoundCorners(*rec, false);
  if (window.Root() != nullptr) impl_->CreateSubtree(*rec, *window.Root());
  return true;
}

void Win32Backend::DestroyNativeWindow(Window& window) {
  WinRec* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  if (window.Root() != nullptr) {
    // Handles are cleared first, since destroying the frame destroys its children.
    for (Control* c : Subtree(window.Root())) c->SetNativeHandle(0);
  }
  HWND h = rec->hwnd;
  HWND owner = GetWindow(h, GW_OWNER);
  bool active = GetActiveWindow() == h;
  // Unregistered before destruction, so the destroy messages go to the default procedure.
  impl_->frames.erase(h);
  // The owner is activated first so that activation returns to it.
  if (active && owner != nullptr) SetActiveWindow(owner);
  DestroyWindow(h);
  impl_->FreeFonts(*rec);
  if (rec->bkBrush != nullptr) DeleteObject(rec->bkBrush);
  impl_->DropBackgroundPattern(*rec);
  window.SetNativeData(nullptr);
  delete rec;
}

void Win32Backend::ShowNativeWindow(Window& window, ShowCommand command) {
  WinRec* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  // A pending layout runs first, so the window appears with its children placed.
  if (window.IsLayoutDirty()) window.UpdateLayout();
  switch (command) {
    // A minimised or maximised frame is shown in its current state without activation.
    case ShowCommand::Show: ShowWindow(rec->hwnd, IsIconic(rec->hwnd) || IsZoomed(rec->hwnd) ? SW_SHOWNA : SW_SHOW); break;
    case ShowCommand::Hide: ShowWindow(rec->hwnd, SW_HIDE); break;
    case ShowCommand::Minimize: ShowWindow(rec->hwnd, SW_MINIMIZE); break;
    case ShowCommand::Maximize: ShowWindow(rec->hwnd, SW_MAXIMIZE); break;
    case ShowCommand::Restore: ShowWindow(rec->hwnd, SW_RESTORE); break;
    case ShowCommand::Activate:
      ShowWindow(rec->hwnd, IsIconic(rec->hwnd) ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow(rec->hwnd);
      break;
  }
}

void Win32Backend::EnableNativeWindow(Window& window, bool enable) {
  if (WinRec* rec = Impl::Rec(window)) EnableWindow(rec->hwnd, enable);
}

// Syncs the title and the client size. The core size is scaled, and a minimised or maximised frame
// keeps its size. The outer size comes from the current styles.
void Win32Backend::WindowChanged(Window& window) {
  WinRec* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  if (WindowTextOf(rec->hwnd) != window.Title()) SetWindowTextW(rec->hwnd, Wide(window.Title()).c_str());
  RECT cr;
  GetClientRect(rec->hwnd, &cr);
  Size sz = window.ClientSize();
  if (cr.right != rec->Scale(sz.cx) || cr.bottom != rec->Scale(sz.cy)) {
    if (IsZoomed(rec->hwnd) || IsIconic(rec->hwnd)) return;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(rec->hwnd, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongPtrW(rec->hwnd, GWL_EXSTYLE));
    RECT rc{0, 0, rec->Scale(sz.cx), rec->Scale(sz.cy)};
    AdjustWindowRectEx(&rc, style, FALSE, ex);
    SetWindowPos(rec->hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Backend::CenterNativeWindow(Window& window) {
  WinRec* rec = Impl::Rec(window);
  if (rec == nullptr) return;
  RECT wr;
  GetWindowRect(rec->hwnd, &wr);
  RECT area{};
  HWND owner = GetWindow(rec->hwnd, GW_OWNER);
  // Centres the frame over a visible, unminimised owner, else over the work area of the nearest
  // monitor; negative positions are clamped to 0.
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
    GetWindowRect(owner, &area);
  } else {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(rec->hwnd, MONITOR_DEFAULTTONEAREST), &mi);
    area = mi.rcWork;
  }
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  int x = area.left + (area.right - area.left - w) / 2;
  int y = area.top + (area.bottom - area.top - h) / 2;
  SetWindowPos(rec->hwnd, nullptr, std::max(x, 0), std::max(y, 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::ControlAdded(Control& control) {
  Window* w = control.GetWindow();
  WinRec* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  // Creates windows for the control and any of its descendants that still lack one.
  if (rec != nullptr) impl_->CreateSubtree(*rec, control);
}

void Win32Backend::ControlRemoving(Control& control) {
  Window* w = control.GetWindow();
  WinRec* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  // Removes the windows while the control is still in the tree.
  if (rec != nullptr) impl_->DestroySubtree(*rec, control);
}

void Win32Backend::ControlChanged(Control& control, const Change& change) {
  Window* w = control.GetWindow();
  WinRec* rec = w != nullptr ? Impl::Rec(*w) : nullptr;
  // Each change is mirrored at once; grid cell changes carry their row and column.
  if (rec != nullptr) impl_->Mirror(*rec, control, change.kind, change.row, change.column);
}

void Win32Backend::LayoutChanged(Window& window) {
  // Places every native child again after a layout pass.
  if (WinRec* rec = Impl::Rec(window)) impl_->PlaceAll(*rec);
}

void Win32Backend::LayoutInvalidated(Window& window) {
  WinRec* rec = Impl::Rec(window);
  if (rec == nullptr || rec->layoutPosted) return;
  // Keeps one kMsgLayout in flight at a time; if posting fails, the flag stays clear and the next
  // invalidation tries again.
  rec->layoutPosted = PostMessageW(rec->hwnd, kMsgLayout, 0, 0) != FALSE;
}

int Win32Backend::RunMessageLoop(Toolkit& toolkit) {
  // Items posted before the loop starts run first.
  toolkit.DispatchPosted();
  MSG m;
  // Runs until a quit is requested and nothing is left posted. WM_QUIT (0) ends the loop with its
  // exit code, unless a quit was already requested, and an error (-1) ends it with -1. Posted
  // items are drained once more before leaving.
  while (!(toolkit.QuitRequested() && !toolkit.HasPosted())) {
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      if (!toolkit.QuitRequested()) toolkit.PostQuit(got == 0 ? static_cast<int>(m.wParam) : -1);
      toolkit.DispatchPosted();
      break;
    }
    impl_->Handle(m);
  }
  return toolkit.ExitCode();
}

void Win32Backend::RunModalLoop(Window& dialog) {
  Toolkit& toolkit = *dialog.GetToolkit();
  WindowHandle h = dialog.Handle();
  // The dialog counts as alive while its handle still resolves to it.
  auto alive = [&] { return toolkit.FromHandle(h) == &dialog; };
  toolkit.DispatchPosted();
  MSG m;
  while (alive() && !dialog.IsModalEnded() && !toolkit.QuitRequested()) {
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT is posted again so that the outer loop sees it too.
      PostQuitMessage(got == 0 ? static_cast<int>(m.wParam) : -1);
      break;
    }
    impl_->Handle(m);
  }
}

void Win32Backend::Wake() {
  if (impl_->hidden == nullptr) return;
  // Only the first Wake since the last drain posts; a failed post clears the flag so the next Wake
  // retries.
  if (!impl_->wakePending.exchange(true)) {
    if (!PostMessageW(impl_->hidden, kMsgWake, 0, 0)) impl_->wakePending = false;
  }
}

void Win32Backend::TimersChanged(std::optional<uint64_t> nextDueTick) {
  if (impl_->hidden == nullptr) return;
  // One timer serves all toolkit timers, and it is replaced on every call.
  KillTimer(impl_->hidden, kTimerId);
  if (!nextDueTick) return;
  Toolkit* tk = impl_->Tk();
  uint64_t now = tk != nullptr ? tk->Now() : 0;
  // An already due time is handled by posting kMsgTimers rather than setting a zero timer.
  if (*nextDueTick <= now) {
    PostMessageW(impl_->hidden, kMsgTimers, 0, 0);
    return;
  }
  // The delay is capped at 0x7FFFFFFF, the largest delay SetTimer takes.
  uint64_t delay = std::min<uint64_t>(*nextDueTick - now, 0x7FFFFFFF);
  SetTimer(impl_->hidden, kTimerId, static_cast<UINT>(delay), nullptr);
}

void Win32Backend::ClockAdvanced() {
  // Re-arms the timer for the next due time after the toolkit clock moves.
  if (Toolkit* tk = impl_->Tk()) TimersChanged(tk->NextTimerDue());
}

uintptr_t Win32Backend::NativeHandle(const Window& window) const {
  WinRec* rec = Impl::Rec(window);
  return rec != nullptr ? reinterpret_cast<uintptr_t>(rec->hwnd) : 0;
}

int Win32Backend::MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) {
  std::function<int(const std::string&, const std::string&, uint32_t)> hook;
  {
    std::lock_guard lock(impl_->hookMutex);
    // The hook is copied under the lock and called outside it, so a hook may replace itself
    // without deadlock.
    hook = impl_->boxHook;
  }
  if (hook) return hook(text, caption, flags);
  HWND ownerH = nullptr;
  Toolkit* tk = impl_->Tk();
  // The owner's HWND is read only on the UI thread (other threads own no windows).
  if (owner != nullptr && tk != nullptr && tk->IsUiThread() && Impl::Rec(*owner) != nullptr) ownerH = Impl::Rec(*owner)->hwnd;
  return MessageBoxW(ownerH, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

void Win32Backend::SetMessageBoxHook(std::function<int(const std::string&, const std::string&, uint32_t)> hook) {
  std::lock_guard lock(impl_->hookMutex);
  impl_->boxHook = std::move(hook);
}

// Leaves get 1-based ids into items, so 0 means cancelled and id 3 maps back to items[2].
MenuItem* Win32Backend::TrackPopupMenu(Window& owner, Menu& menu, Point screenPoint) {
  WinRec* rec = Impl::Rec(owner);
  if (rec == nullptr) return nullptr;
  std::vector<MenuItem*> items;
  std::vector<HMENU> made;
  auto build = [&](auto& self, Control& parent) -> HMENU {
    HMENU hm = CreatePopupMenu();
    made.push_back(hm);
    for (int i = 0; i < parent.ChildCount(); ++i) {
      auto* it = dynamic_cast<MenuItem*>(parent.ChildAt(i));
      if (it == nullptr || !it->OwnVisible()) continue;
      if (it->IsSeparator()) {
        AppendMenuW(hm, MF_SEPARATOR, 0, nullptr);
        continue;
      }
      std::wstring text = Wide(it->Text());
      UINT flags = MF_STRING | (it->IsChecked() ? MF_CHECKED : 0) | (it->IsEnabled() ? 0 : MF_GRAYED);
      if (it->ChildCount() > 0) {
        HMENU sub = self(self, *it);
        AppendMenuW(hm, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
      } else {
        items.push_back(it);
        AppendMenuW(hm, flags, items.size(), text.c_str());
      }
    }
    return hm;
  };
  HMENU root = build(build, menu);
  POINT pt{screenPoint.x, screenPoint.y};
  // A negative coordinate means "at the pointer".
  if (pt.x < 0 || pt.y < 0) GetCursorPos(&pt);
  SetForegroundWindow(rec->hwnd);
  UINT cmd = static_cast<UINT>(::TrackPopupMenu(root, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, rec->hwnd, nullptr));
  // Bringing the owner forward before tracking and posting WM_NULL after it let the menu close on
  // a click outside it.
  PostMessageW(rec->hwnd, WM_NULL, 0, 0);
  DestroyMenu(root);  // destroys the sub-menus with it
  if (cmd == 0 || cmd > items.size()) return nullptr;
  return items[cmd - 1];
}

// The key is down when the high bit of GetKeyState is set, which makes the short negative.
bool Win32Backend::IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

bool Win32Backend::MeasureImage(const std::string& path, const std::vector<uint8_t>& bytes, Size& out) {
  return Backend::MeasureImage(path, bytes, out);
}

// Handles every queued message without waiting and returns how many it handled. WM_QUIT is posted
// again and ends the pump, so an outer GetMessage loop still sees it.
size_t Win32Backend::PumpNative() {
  size_t n = 0;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    impl_->Handle(m);
    ++n;
  }
  return n;
}

// Alternates native pumping with the toolkit's posted items until pred holds or the watchdog runs
// out. In between it sleeps only until input arrives or the time left is used: with 500 ms allowed
// and 120 spent, it waits at most 380. DWORD subtraction stays correct across a tick-count wrap.
bool Win32Backend::PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds watchdog) {
  DWORD start = GetTickCount();
  while (true) {
    PumpNative();
    if (Toolkit* tk = impl_->Tk()) tk->DispatchPosted();
    if (pred()) return true;
    DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(watchdog.count())) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(watchdog.count()) - spent, QS_ALLINPUT);
  }
}

// ---- probes

uintptr_t Win32Backend::NativeWindow(const Window& window) const {
  // Returns the frame HWND, or 0 when there is no frame.
  WinRec* rec = Impl::Rec(window);
  return rec != nullptr ? reinterpret_cast<uintptr_t>(rec->hwnd) : 0;
}

std::string Win32Backend::NativeClass(const Control& control) const {
  // Class names longer than 127 characters are cut.
  HWND h = H(control);
  if (h == nullptr) return {};
  wchar_t buf[128] = {};
  GetClassNameW(h, buf, 127);
  return Narrow(buf);
}

std::string Win32Backend::NativeText(const Control& control) const {
  HWND h = H(control);
  // An IP address reads as dotted text only when all four fields are filled; other controls give
  // their window text.
  if (control.Kind() == ControlKind::IpAddress && h != nullptr) {
    DWORD a = 0;
    if (SendMessageW(h, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)) != 4) return {};
    return std::to_string(FIRST_IPADDRESS(a)) + "." + std::to_string(SECOND_IPADDRESS(a)) + "." +
           std::to_string(THIRD_IPADDRESS(a)) + "." + std::to_string(FOURTH_IPADDRESS(a));
  }
  return WindowTextOf(h);
}

std::string Win32Backend::NativeWindowText(const Window& window) const {
  WinRec* rec = Impl::Rec(window);
  return rec != nullptr ? WindowTextOf(rec->hwnd) : std::string();
}

bool Win32Backend::NativeVisible(const Control& control) const {
  HWND h = H(control);
  return h != nullptr && (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Win32Backend::NativeEnabled(const Control& control) const {
  HWND h = H(control);
  return h != nullptr && IsWindowEnabled(h);
}

bool Win32Backend::NativeWindowEnabled(const Window& window) const {
  WinRec* rec = Impl::Rec(window);
  return rec != nullptr && IsWindowEnabled(rec->hwnd);
}

int Win32Backend::NativeChecked(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr || (control.Kind() != ControlKind::Option && control.Kind() != ControlKind::CheckBox)) return -1;
  return static_cast<int>(SendMessageW(h, BM_GETCHECK, 0, 0));
}

// Reports a value by kind: progress position, combo selection index, rich-edit line count, or the
// picture's image width (0 without an image). Other kinds and controls without a window give -1.
int Win32Backend::NativeValue(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr) return -1;
  switch (control.Kind()) {
    case ControlKind::Progress: return static_cast<int>(SendMessageW(h, PBM_GETPOS, 0, 0));
    case ControlKind::Combo: return static_cast<int>(SendMessageW(h, CB_GETCURSEL, 0, 0));
    case ControlKind::RichEdit: return static_cast<int>(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
    case ControlKind::AnimPicture: {
      auto* st = reinterpret_cast<PictureState*>(GetWindowLongPtrW(h, GWLP_USERDATA));
      return st != nullptr && st->image != nullptr ? st->image->cx : 0;
    }
    default: return -1;
  }
}

Rect Win32Backend::NativeRect(const Control& control) const {
  HWND h = H(control);
  if (h == nullptr) return {};
  RECT rc;
  GetWindowRect(h, &rc);
  // The rect is in the parent's client coordinates, in frame pixels.
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&rc), 2);
  return Rect{rc.left, rc.top, rc.right, rc.bottom};
}

int Win32Backend::NativeRowCount(const Grid& grid) const {
  HWND h = H(grid);
  return h != nullptr ? static_cast<int>(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

std::string Win32Backend::NativeCellText(const Grid& grid, int row, int column) const {
  HWND h = H(grid);
  // Row 1 is list item 0, and text is cut at 511 characters.
  if (h == nullptr || row < 1) return {};
  wchar_t buf[512] = {};
  LVITEMW it{};
  it.iSubItem = column;
  it.pszText = buf;
  it.cchTextMax = 511;
  SendMessageW(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(row - 1), reinterpret_cast<LPARAM>(&it));
  return Narrow(buf);
}

bool Win32Backend::NativeRowChecked(const Grid& grid, int row) const {
  HWND h = H(grid);
  if (h == nullptr || row < 1) return false;
  // The state image is a callback bit: ask the list view for it as it draws.
  NMLVDISPINFOW di{};
  di.hdr.hwndFrom = h;
  di.hdr.code = LVN_GETDISPINFOW;
  di.item.mask = LVIF_STATE;
  di.item.iItem = row - 1;
  di.item.stateMask = LVIS_STATEIMAGEMASK;
  // The frame's own LVN_GETDISPINFOW handler answers, giving state image 2 for a checked row.
  SendMessageW(GetParent(h), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&di));
  return (di.item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

int Win32Backend::NativeNodeCount(const TreeView& tree) const {
  HWND h = H(tree);
  return h != nullptr ? static_cast<int>(SendMessageW(h, TVM_GETCOUNT, 0, 0)) : -1;
}

int Win32Backend::ScalePercent(const Window& window) const {
  WinRec* rec = Impl::Rec(window);
  // At 120 dpi this is 125.
  return rec != nullptr ? MulDiv(100, static_cast<int>(rec->dpi), 96) : 100;
}

bool Win32Backend::ClickNative(const Control& control) {
  HWND h = H(control);
  if (h == nullptr) return false;
  // The button raises BN_CLICKED as it would for a user click.
  SendMessageW(h, BM_CLICK, 0, 0);
  return true;
}

bool Win32Backend::TypeNative(const Control& control, const std::string& text) {
  HWND h = H(control);
  if (h == nullptr) return false;
  // WM_SETTEXT raises EN_CHANGE from an edit just as typing does.
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  return true;
}

bool Win32Backend::ClickNativeRow(const Grid& grid, int row, int column) {
  HWND h = H(grid);
  if (h == nullptr) return false;
  NMITEMACTIVATE ia{};
  ia.hdr.hwndFrom = h;
  // The real control id goes in the header. The pointer position stays zero, so the handler uses
  // iItem.
  ia.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
  ia.hdr.code = NM_CLICK;
  ia.iItem = row - 1;
  ia.iSubItem = column;
  SendMessageW(GetParent(h), WM_NOTIFY, ia.hdr.idFrom, reinterpret_cast<LPARAM>(&ia));
  return true;
}

bool Win32Backend::PostKeyNative(const Control& control, int virtualKey) {
  HWND h = H(control);
  // lParam 1 is a repeat count of one; true only means the key was queued.
  return h != nullptr && PostMessageW(h, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1) != FALSE;
}

// Closes any menu being tracked at the time.
void Win32Backend::CloseMenus() { EndMenu(); }

}  // namespace velmora::ui::win32
