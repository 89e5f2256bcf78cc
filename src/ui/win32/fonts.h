// Fonts of the Win32 backend: the layout's font list scaled to a frame's dpi, and a
// face with CJK characters for controls that show them (GDI does not fall back per
// character). Internal to ui/win32.
#pragma once

#include "ui/win32/native.h"

#include <string>

namespace velmora::ui::win32 {

struct Frame;

// The first installed face that has CJK characters ("" when none is).
const std::wstring& CjkFace();
// The frame's font of a layout font index (the default font when the index is not
// in the list), with the CJK face when `cjk`; made once per frame and dpi.
HFONT FontFor(Frame& frame, int index, bool cjk);
void FreeFonts(Frame& frame);
// Gives a control's window the font it needs for what it shows now.
void ApplyFont(Frame& frame, Control& c);

}  // namespace velmora::ui::win32
