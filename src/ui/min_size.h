// min_size.h: the smallest room a control tree needs, for windows that can be resized
// (Window::MinimumSize).
#pragma once

#include "ui/control.h"
#include "ui/geometry.h"

namespace velmora::ui {

// The smallest size a control needs in layout pixels: a fixed size, else its minimum;
// a horizontal layout the sum of its children's widths (with their paddings, the child
// padding and its inset) and the largest height, a vertical layout the same turned;
// a tab layout and other containers the largest of their children (every page counts,
// so switching pages never needs more room); a table layout its columns side by side.
// Hidden children of flow layouts and floating children take no room.
// A container that scrolls vertically (vscrollbar) needs only its inset's height.
Size MinimumSize(const Control& control);
// What a control's children need inside it, with its inset, whatever its own fixed
// size (0,0 for a control without children); a scrolling container's full height.
Size ContentSize(const Control& control);

}  // namespace velmora::ui
