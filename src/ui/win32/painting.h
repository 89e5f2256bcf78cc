// Painting of the Win32 backend: the frame paints the windowless boxes (colours,
// background and foreground images, texts, borders); native children are filled with
// what lies under them. Internal to ui/win32.
#pragma once

#include "ui/win32/native.h"

namespace velmora::ui::win32 {

struct Frame;

void PaintFrame(Frame& r, HDC dc);
// The windowless boxes of a subtree (and overlay boxes, which have a window only to be
// drawn above the native controls), then their borders, in frame client pixels.
void PaintBoxes(Frame& r, HDC dc, Control& root);
// The background behind a control: the nearest ancestor's colour, else the frame's.
COLORREF BackgroundOf(const Frame& r, const Control* c);
// The brush that fills a native child's background: its own colour, else what lies
// under it — the nearest ancestor's colour, or the painted frame when an image of an
// ancestor shows there (aligned to the child through the brush origin), else the
// frame's colour. Sets the DC's background colour to match.
HBRUSH BackgroundBrush(Frame& r, const Control* c, HDC dc, HWND child);
void DropBackgroundPattern(Frame& r);

}  // namespace velmora::ui::win32
