// The loading animation of the device pages: the frames "images\Loading\1.png" to
// "images\Loading\8.png", added to a page's loading picture when the page is built.
#pragma once

#include "ui/controls/controls.h"

namespace velmora::wizard {

inline constexpr int kLoadingFrameCount = 8;

// Adds the eight frames to the picture and starts it (nothing for a missing picture).
void AddLoadingFrames(ui::AnimPicture* picture);

}  // namespace velmora::wizard
