// A rich edit (see rich_edit_peer.h).
#include "ui/win32/controls/rich_edit_peer.h"

#include <richedit.h>

#include "ui/attributes.h"
#include "ui/controls/controls.h"
#include "ui/win32/fonts.h"
#include "ui/win32/frame.h"

namespace velmora::ui::win32 {

namespace {

// Registers `name` as a copy of the rich edit class `base` (once per process); false
// when that cannot be done.
bool RegisterRichClass(HINSTANCE instance, const std::wstring& base, const std::wstring& name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // The copy already exists for this instance (an earlier box with the same name), so nothing is
  // registered twice.
  if (GetClassInfoExW(instance, name.c_str(), &wc)) return true;
  // The base class is looked up among the system's global classes (null instance); its procedure
  // and other fields become the copy's fields.
  if (!GetClassInfoExW(nullptr, base.c_str(), &wc)) return false;
  wc.cbSize = sizeof(wc);
  // The looked-up fields are then overridden so that the copy belongs to this instance under the
  // new name.
  wc.hInstance = instance;
  wc.lpszClassName = name.c_str();
  // Clearing CS_GLOBALCLASS keeps the copy local to this instance.
  wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  // A name that already exists counts as registered.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

NativeSpec RichEditPeer::Spec(Control& c) {
  const std::wstring& rich = frame_.backend.richClass;
  // With no rich edit class known to the backend, a plain EDIT is used; the name is kept in class_
  // so that the pointer handed out in NativeSpec stays valid after Spec returns.
  class_ = rich.empty() ? L"EDIT" : rich;
  std::string_view own = static_cast<RichEdit&>(c).NativeClassName();
  // A box's own class name is used only when there is a rich class to copy and the copy registers;
  // otherwise the shared class stays.
  if (!own.empty() && !rich.empty() && RegisterRichClass(frame_.backend.instance, rich, Wide(own))) class_ = Wide(own);
  // A layout border is drawn by the frame around the window; without one the window
  // has its own edge.
  DWORD ex = c.Attribute("bordercolor") != nullptr ? 0 : WS_EX_CLIENTEDGE;
  return NativeSpec{class_.c_str(), WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, ex, {}};
}

// Without an "inset" attribute, or with one that does not parse, the window covers the whole
// rectangle.
Rect RichEditPeer::Area(Control& c) {
  Insets inset;
  const std::string* a = c.Attribute("inset");
  if (a == nullptr || !ParseInsetsAttr(*a, inset)) return c.GetRect();
  return Deflate(c.GetRect(), inset);
}

void RichEditPeer::Created(Control& c) {
  // A zero event mask: the control sends the frame no EN_* notifications.
  SendMessageW(hwnd_, EM_SETEVENTMASK, 0, 0);
  Mirror(c, Change{ChangeKind::Text});
}

void RichEditPeer::Mirror(Control& c, const Change& change) {
  auto& re = static_cast<RichEdit&>(c);
  switch (change.kind) {
    case ChangeKind::Text: {
      Quiet q(frame_.backend);
      // The text is rebuilt from empty, run by run, so each run gets its own colour.
      SetWindowTextW(hwnd_, L"");
      const auto& runs = re.Runs();
      for (size_t i = 0; i < runs.size(); ++i) {
        // A run reaches to the next run's offset, the last one to the end of the text: runs at 0
        // and 5 in a 12-byte text give [0,5) and [5,12).
        size_t end = i + 1 < runs.size() ? runs[i + 1].offset : re.Text().size();
        Append(std::string_view(re.Text()).substr(runs[i].offset, end - runs[i].offset), runs[i].color);
      }
      break;
    }
    case ChangeKind::TextAppended: {
      // Only the newly appended piece is added; earlier text and its formatting stay as they are.
      const RichEdit::Append& ap = re.LastAppend();
      {
        Quiet q(frame_.backend);
        Append(std::string_view(re.Text()).substr(ap.offset, ap.length), ap.color);
      }
      // Sent after the Quiet scope ends, so the view scrolls to the newest text.
      SendMessageW(hwnd_, WM_VSCROLL, SB_BOTTOM, 0);
      break;
    }
    case ChangeKind::Look:
      // A zero background colour means none was set, and the control keeps its own.
      if (c.BkColor() != 0) SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(FromArgb(c.BkColor())));
      NativePeer::Mirror(c, change);
      break;
    default:
      break;
  }
}

void RichEditPeer::Append(std::string_view text, uint32_t colorref) {
  // A selection of (-1,-1) puts an empty selection at the end of the text, so the format set next
  // and EM_REPLACESEL both act there, which appends.
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof(cf);
  // Bold and underline are in the mask but their effect bits stay zero, so every appended run is
  // plain.
  cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_UNDERLINE;
  // Only the low 24 bits are kept, the part a COLORREF uses.
  cf.crTextColor = colorref & 0x00FFFFFF;
  if (HasCjk(text) && !CjkFace().empty()) {
    cf.dwMask |= CFM_FACE;
    // Copying at most LF_FACESIZE-1 characters leaves the zero from cf{} as the terminator even
    // for a long name.
    wcsncpy(cf.szFaceName, CjkFace().c_str(), LF_FACESIZE - 1);
  }
  SendMessageW(hwnd_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  std::wstring w = Wide(text);
  SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(w.c_str()));
}

// EM_GETLINECOUNT gives 1 for an empty control.
int RichEditPeer::NativeValue(const Control&) const { return static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0)); }

}  // namespace velmora::ui::win32
