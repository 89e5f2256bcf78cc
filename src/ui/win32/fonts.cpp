// Fonts of the Win32 backend (see fonts.h).
#include "ui/win32/fonts.h"

#include <vector>

#include "ui/window.h"
#include "ui/win32/frame.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

namespace {

// Any face matching the name marks it found; returning 0 stops the enumeration after the first
// match.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) {
  *reinterpret_cast<bool*>(p) = true;
  return 0;
}

}  // namespace

// The faces are probed once; the first installed name of the list wins.
const std::wstring& CjkFace() {
  // Asked on the UI thread only.
  static std::vector<std::wstring> faces;
  static bool checked = false;
  if (!checked) {
    checked = true;
    HDC dc = GetDC(nullptr);
    for (const wchar_t* face : {L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun", L"WenQuanYi Micro Hei",
                                L"WenQuanYi Zen Hei", L"Noto Sans CJK SC"}) {
      LOGFONTW lf{};
      lf.lfCharSet = DEFAULT_CHARSET;
      wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
      bool found = false;
      EnumFontFamiliesExW(dc, &lf, FontFound, reinterpret_cast<LPARAM>(&found), 0);
      // Every installed face of the list is kept, though only the first is returned.
      if (found) faces.emplace_back(face);
    }
    ReleaseDC(nullptr, dc);
    // An empty entry keeps front() valid when none of the faces is installed.
    if (faces.empty()) faces.emplace_back(L"");
  }
  return faces.front();
}

HFONT FontFor(Frame& r, int index, bool cjk) {
  // The cache key pairs the index with the CJK flag, so one layout font can have both forms in a
  // frame.
  auto key = std::make_pair(index, cjk);
  auto it = r.fonts.find(key);
  if (it != r.fonts.end()) return it->second;
  const std::vector<FontSpec>& specs = r.window->Fonts();
  const FontSpec* spec = nullptr;
  for (const FontSpec& f : specs) {
    // When several specs share an id, the last one wins; the same holds for several defaults.
    if (f.id == index) spec = &f;
  }
  if (spec == nullptr) {
    for (const FontSpec& f : specs) {
      if (f.isDefault) spec = &f;
    }
  }
  LOGFONTW lf{};
  // A negative height asks for that character height rather than cell height; with no spec at all
  // the size is 12.
  lf.lfHeight = -r.Scale(spec != nullptr ? spec->size : 12);
  lf.lfWeight = spec != nullptr && spec->bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = spec != nullptr && spec->italic;
  lf.lfUnderline = spec != nullptr && spec->underline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  std::wstring face = spec != nullptr && !spec->face.empty() ? Wide(spec->face) : L"Segoe UI";
  // The CJK face replaces the layout's face only when one was found.
  if (cjk) face = CjkFace().empty() ? face : CjkFace();
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT f = CreateFontIndirectW(&lf);
  // The stock font stands in when creation fails; it is cached like any other font.
  if (f == nullptr) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  r.fonts[key] = f;
  return f;
}

void FreeFonts(Frame& r) {
  for (auto& [k, f] : r.fonts) {
    // The stock font is not deleted, since stock objects are not freed.
    if (f != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(f);
  }
  r.fonts.clear();
}

void ApplyFont(Frame& r, Control& c) {
  HWND h = H(c);
  if (h == nullptr) return;
  NativePeer* peer = r.PeerOf(c);
  // Without a peer the control's own text decides whether the CJK face is needed.
  bool cjk = peer != nullptr ? peer->ShowsCjk(c) : HasCjk(c.Text());
  HFONT f = FontFor(r, c.Font(), cjk);
  // WM_SETFONT is sent only when the font differs, so an unchanged control is not redrawn.
  if (reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != f)
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
}

}  // namespace velmora::ui::win32
