// A button, option or check box (see button_peer.h).
#include "ui/win32/controls/button_peer.h"

#include <algorithm>

#include "ui/controls/controls.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"
#include "ui/win32/images.h"
#include "ui/win32/painting.h"

namespace velmora::ui::win32 {

namespace {

// Image buttons repaint when the pointer enters and leaves them, so the hot image
// follows the pointer (OnDrawItem picks it by where the pointer is).
constexpr wchar_t kHoverProp[] = L"VelmoraHover";

// The property marks that a leave notification has already been requested: the first move after
// the pointer enters asks for one WM_MOUSELEAVE and repaints, and later moves do nothing. It is
// set only when TrackMouseEvent succeeds, so a failed request is retried on the next move.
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
    // Drops the property and the subclass installed in Created with id 1 before the window goes.
    case WM_NCDESTROY:
      RemovePropW(h, kHoverProp);
      RemoveWindowSubclass(h, ImageButtonHoverProc, id);
      break;
    default:
      break;
  }
  // Each message still reaches the default subclass procedure, so the button keeps its normal
  // behaviour.
  return DefSubclassProc(h, msg, wp, lp);
}

// The title-bar buttons without a text of their own.
std::wstring CaptionButtonText(const std::string& name) {
  if (name == "windowclosebtn") return L"\u00D7";
  if (name == "windowminbtn") return L"\u2013";
  if (name == "windowmaxbtn") return L"\u25A1";
  if (name == "windowrestorebtn") return L"\u2750";
  return {};
}

}  // namespace

// Sets ownerDrawn_ as a side effect, which Created, Mirror, NativeValue and OnDrawItem then read,
// so Spec must run before them.
NativeSpec ButtonPeer::Spec(Control& c) {
  NativeSpec s{L"BUTTON", WS_TABSTOP, 0, Wide(c.Text())};
  switch (c.Kind()) {
    case ControlKind::Option:
      // An option with images (the language dialog's rows) draws them itself.
      ownerDrawn_ = !ImagePath(c, "normalimage").empty();
      s.style |= ownerDrawn_ ? BS_OWNERDRAW : BS_RADIOBUTTON;
      break;
    case ControlKind::CheckBox:
      s.style |= BS_CHECKBOX;
      break;
    default:
      ownerDrawn_ = !ImagePath(c, "normalimage").empty();
      s.style |= ownerDrawn_ ? BS_OWNERDRAW : BS_PUSHBUTTON;
      // A button without text of its own takes the caption glyph for its name; any other name
      // leaves it empty.
      if (s.text.empty()) s.text = CaptionButtonText(c.Name());
      break;
  }
  return s;
}

void ButtonPeer::Created(Control& c) {
  if (ownerDrawn_ && c.Kind() == ControlKind::Button) SetWindowSubclass(hwnd_, ImageButtonHoverProc, 1, 0);
  // Options and check boxes start out showing their current checked state.
  if (c.Kind() != ControlKind::Button) Mirror(c, Change{ChangeKind::Checked});
}

void ButtonPeer::Mirror(Control& c, const Change& change) {
  if (change.kind == ChangeKind::Checked) {
    // An owner-drawn option repaints so OnDrawItem picks its selected or normal image; otherwise
    // the check state is sent natively, and only when the control is an Option.
    if (ownerDrawn_) InvalidateRect(hwnd_, nullptr, FALSE);
    else if (auto* o = dynamic_cast<Option*>(&c)) SendMessageW(hwnd_, BM_SETCHECK, o->IsSelected() ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  NativePeer::Mirror(c, change);
}

void ButtonPeer::OnCommand(Control& c, UINT code) {
  if (code != BN_CLICKED) return;
  // Activate may remove the control, so the checked state is mirrored only if it still exists.
  ControlGuard alive(c);
  c.Activate();
  if (alive.Alive()) Mirror(c, Change{ChangeKind::Checked});
}

std::string ButtonPeer::OptionImage(const Control& c) const {
  const auto* o = dynamic_cast<const Option*>(&c);
  // Example: a selected option without a "selectedimage" gets an empty path here and falls back to
  // its "normalimage".
  std::string path = o != nullptr && o->IsSelected() ? ImagePath(c, "selectedimage") : std::string();
  return path.empty() ? ImagePath(c, "normalimage") : path;
}

int ButtonPeer::NativeValue(const Control& c) const {
  if (!ownerDrawn_ || c.Kind() != ControlKind::Option) return NativePeer::NativeValue(c);
  // For an owner-drawn option the value is the decoded image's width, or 0 when the image cannot
  // be decoded.
  const Image* im = frame_.backend.images.Decode(OptionImage(c), frame_.dpi);
  return im != nullptr ? im->cx : 0;
}

bool ButtonPeer::OnDrawItem(Control& c, const DRAWITEMSTRUCT& di) {
  HDC dc = di.hDC;
  RECT rc = di.rcItem;
  FillRect(dc, &rc, BackgroundBrush(frame_, &c, dc, di.hwndItem));
  if (auto* o = dynamic_cast<Option*>(&c)) {
    // The option's image (selected or not) in a 16-pixel square at the left, its text
    // after it.
    std::string path = OptionImage(*o);
    // The square is capped at the item's height and centred vertically; with an item 24 pixels
    // tall and a side of 20, the box starts 2 pixels below the item's top.
    const int side = std::min<int>(frame_.Scale(16), rc.bottom - rc.top);
    RECT box{rc.left, rc.top + (rc.bottom - rc.top - side) / 2, rc.left + side, rc.top + (rc.bottom - rc.top - side) / 2 + side};
    if (const Image* im = frame_.backend.images.Decode(path, frame_.dpi)) DrawImage(dc, *im, box);
    RECT text = rc;
    text.left = box.right + frame_.Scale(6);
    SetBkMode(dc, TRANSPARENT);
    // A text colour of 0 means the system's button text colour.
    SetTextColor(dc, c.TextColor() != 0 ? FromArgb(c.TextColor()) : GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, FontFor(frame_, c.Font(), HasCjk(c.Text())));
    std::wstring t = Wide(c.Text());
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    // The focus rectangle appears only when the item has focus, the system has not hidden it and
    // the frame shows keyboard cues.
    if ((di.itemState & ODS_FOCUS) != 0 && (di.itemState & ODS_NOFOCUSRECT) == 0 && frame_.keyboardCues) DrawFocusRect(dc, &text);
    return true;
  }
  POINT pt;
  GetCursorPos(&pt);
  // Hot is taken from the pointer's real position at paint time, which the hover subclass repaints
  // for on entry and exit.
  bool hot = WindowFromPoint(pt) == di.hwndItem;
  std::string path;
  // The image is chosen by priority (disabled, pushed, hot, normal), each step running only when
  // the one before found no path; a pressed button without a "pushedimage" shows its "hotimage".
  if ((di.itemState & ODS_DISABLED) != 0) path = ImagePath(c, "disabledimage");
  if (path.empty() && (di.itemState & ODS_SELECTED) != 0) path = ImagePath(c, "pushedimage");
  if (path.empty() && ((di.itemState & ODS_SELECTED) != 0 || hot)) path = ImagePath(c, "hotimage");
  if (path.empty()) path = ImagePath(c, "normalimage");
  if (const Image* im = frame_.backend.images.Decode(path, frame_.dpi)) DrawImage(dc, *im, rc);
  if (!c.Text().empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c.TextColor() != 0 ? FromArgb(c.TextColor()) : GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, FontFor(frame_, c.Font(), HasCjk(c.Text())));
    std::wstring t = Wide(c.Text());
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  if ((di.itemState & ODS_FOCUS) != 0 && (di.itemState & ODS_NOFOCUSRECT) == 0 && frame_.keyboardCues) {
    RECT f = rc;
    // Inset by 2 unscaled pixels so the rectangle sits inside the image's edge.
    InflateRect(&f, -2, -2);
    DrawFocusRect(dc, &f);
  }
  return true;
}

}  // namespace velmora::ui::win32
