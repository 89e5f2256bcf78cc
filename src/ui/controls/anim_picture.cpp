// The AnimPicture control (see anim_picture.h).
#include "ui/controls/anim_picture.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {
// Id of the animation timer. OnInternalTimer ignores every other id, and SetTimer and KillTimer
// are always called with this one.
constexpr uint32_t kAnimTimer = 1;  // internal timer id
}

bool AnimPicture::IsA(std::string_view t) const { return text::EqualsNoCase(t, "AnimPicture") || Control::IsA(t); }

// Stop() resets resumeOnFrames_, so the old playing state is saved first and stored afterwards.
// The next AddFrame then restarts playback that was running before the clear.
void AnimPicture::ClearFrames() {
  bool wasPlaying = playing_;
  Stop();
  playing_ = false;
  frames_.clear();
  current_ = 0;
  resumeOnFrames_ = wasPlaying;
  Changed(ChangeKind::Frame);
}

void AnimPicture::AddFrame(std::string_view imagePath) {
  frames_.emplace_back(imagePath);
  Changed(ChangeKind::Frame);
  // This starts a Play() that was asked for while there were no frames. For example, Play() on an
  // empty list sets resumeOnFrames_; then AddFrame("a.png") starts the timer.
  if (!playing_ && (autoPlay_ || resumeOnFrames_)) Play();
}

// Values below 1 become 1 (0 and -5 both give 1). While playing, the timer is set again with the
// new delay.
void AnimPicture::SetFrameDelay(int ms) {
  frameDelay_ = std::max(1, ms);
  if (playing_ && GetWindow() != nullptr)
    GetWindow()->SetTimer(this, kAnimTimer, static_cast<uint32_t>(frameDelay_), true);
}

void AnimPicture::Play() {
  resumeOnFrames_ = false;
  if (frames_.empty()) {
    resumeOnFrames_ = true;
    return;
  }
  playing_ = true;
  // Without a created window only playing_ is set. DoInit sees playing_ later and calls Play()
  // again, which arms the timer at that point.
  if (GetWindow() != nullptr && GetWindow()->IsCreated())
    GetWindow()->SetTimer(this, kAnimTimer, static_cast<uint32_t>(frameDelay_), true);
  Changed(ChangeKind::Frame);
}

// A pending resume is dropped even when not playing. This way Stop() cancels a Play() that is
// still waiting for frames.
void AnimPicture::Stop() {
  resumeOnFrames_ = false;
  if (!playing_) return;
  playing_ = false;
  if (GetWindow() != nullptr) GetWindow()->KillTimer(this, kAnimTimer, true);
  Changed(ChangeKind::Frame);
}

// Unlike SetFrameDelay, "framedelay" rejects 0 and negative values instead of clamping them.
// "frames" rewinds to frame 0. Every name is then passed on to Control::SetAttribute.
bool AnimPicture::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "frames") {
    frames_ = SplitList(value, ';');
    current_ = 0;
  } else if (n == "framedelay") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v <= 0) return BadAttr(error, n, value, "a positive integer");
    frameDelay_ = v;
  } else if (n == "autoplay") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    autoPlay_ = b;
  }
  return Control::SetAttribute(name, value, error);
}

void AnimPicture::DoInit() {
  if (autoPlay_ || playing_) Play();
}

void AnimPicture::OnInternalTimer(uint32_t timerId) {
  if (timerId != kAnimTimer) return;
  if (frames_.empty()) {
    Stop();
    return;
  }
  // Wraps to the first frame. With 3 frames, frame 2 advances to 0.
  current_ = (current_ + 1) % static_cast<int>(frames_.size());
  Changed(ChangeKind::Frame);
}

}  // namespace velmora::ui
