// What the Win32 backend keeps for the whole UI thread: the hidden message window,
// the image cache, the frames by HWND, the rich edit class, the message box hook.
// Internal to ui/win32.
#pragma once

#include "ui/win32/native.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ui/toolkit.h"
#include "ui/win32/images.h"
#include "ui/win32/win32_backend.h"

namespace velmora::ui::win32 {

struct Frame;

struct Win32Backend::Impl {
  Win32Backend* self = nullptr;
  HINSTANCE instance = nullptr;
  HWND hidden = nullptr;
  std::string initError;
  std::atomic<bool> wakePending{false};
  std::wstring richClass;
  bool comReady = false;
  ImageCache images;
  std::map<std::wstring, bool> registered;  // frame window classes
  int suppress = 0;  // > 0 while the backend itself sets native state
  std::mutex hookMutex;
  std::function<int(const std::string&, const std::string&, uint32_t)> boxHook;
  std::unordered_map<HWND, Frame*> frames;
  HWND lastFocus = nullptr;  // the native focus the core last heard of
  bool busy = false;         // the UI thread works: the wait cursor over every frame

  Toolkit* Tk() const { return Toolkit::Current(); }
  static Frame* Rec(const Window& w) { return static_cast<Frame*>(w.NativeData()); }
  // The frame a window (or one of its children) belongs to.
  Frame* FrameOf(HWND h);

  // The message loop (message_loop.cpp): keys first to the core, then the dialog
  // manager, then the window.
  bool PreTranslate(MSG& m);
  void Handle(MSG& m);
  // Tells the core where the native focus went (a click, a dialog's own moves) when
  // it changed since the last look; the control of a focused inner window (an IP
  // field, a combo's edit) is the control that owns it.
  void NoteNativeFocus();
};

// The UI thread's backend (one per process); the window procedures find it here.
extern Win32Backend::Impl* g_impl;

// Keeps `suppress` raised while the backend sets native state itself, so the
// notifications that causes are not taken for the user's input.
class Quiet {
 public:
  explicit Quiet(Win32Backend::Impl& b) : b_(b) { ++b_.suppress; }
  ~Quiet() { --b_.suppress; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  Win32Backend::Impl& b_;
};

}  // namespace velmora::ui::win32
