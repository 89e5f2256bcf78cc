// anim_picture.h: one of the built-in controls (ui/controls.h includes them all).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

// A picture box that cycles through a list of frame images, one every FrameDelay()
// milliseconds of the clock port while playing. Its own timer does not raise
// notifications; timers that the program sets on it do.
class AnimPicture : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::AnimPicture; }
  std::string_view ClassName() const override { return "AnimPicture"; }
  bool IsA(std::string_view typeName) const override;

  const std::vector<std::string>& Frames() const { return frames_; }
  void ClearFrames();
  void AddFrame(std::string_view imagePath);
  int FrameDelay() const { return frameDelay_; }
  void SetFrameDelay(int ms);
  int CurrentFrame() const { return current_; }
  bool IsPlaying() const { return playing_; }
  // Starts from the current frame (nothing happens without frames).
  void Play();
  void Stop();

  bool SetAttribute(std::string_view name, std::string_view value, std::string* error = nullptr) override;
  void DoInit() override;
  void OnInternalTimer(uint32_t timerId) override;

 private:
  std::vector<std::string> frames_;
  int frameDelay_ = 100;
  int current_ = 0;
  bool playing_ = false;
  bool autoPlay_ = false;
  bool resumeOnFrames_ = false;  // Play() was asked for without frames
};

}  // namespace velmora::ui
