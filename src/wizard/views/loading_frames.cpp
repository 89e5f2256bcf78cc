/*
 * Loads the numbered loading frames into a page's animated picture and starts it.
 */
#include "wizard/views/loading_frames.h"

#include <string>

namespace velmora::wizard {

void AddLoadingFrames(ui::AnimPicture* picture) {
  if (picture == nullptr) return;
  // Clearing first stops a repeat call from doubling the frames.
  picture->ClearFrames();
  for (int i = 1; i <= kLoadingFrameCount; ++i) picture->AddFrame("images\\Loading\\" + std::to_string(i) + ".png");
  picture->Play();
}

}  // namespace velmora::wizard
