// The Win32 backend's loops (docs/ui-win32.md): the hidden message window that drains
// the toolkit's queue and runs its timers, the main and modal loops, and the key
// handling before a message is translated.
#include "ui/win32/backend_state.h"

#include <algorithm>

#include "ui/message.h"
#include "ui/win32/frame.h"
#include "ui/win32/native_peer.h"

namespace velmora::ui::win32 {

LRESULT CALLBACK HiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Backend::Impl* impl = g_impl;
  if (impl != nullptr) {
    // The flag is cleared before dispatching, so a Wake made during DispatchPosted posts a new
    // message instead of being lost.
    if (msg == kMsgWake) {
      impl->wakePending = false;
      if (Toolkit* tk = impl->Tk()) tk->DispatchPosted();
      return 0;
    }
    if (msg == kMsgTimers || (msg == WM_TIMER && wp == kTimerId)) {
      // Win32 timers repeat, so the timer is killed and TimersChanged arms it again for the next
      // due timer, if any.
      if (msg == WM_TIMER) KillTimer(h, kTimerId);
      if (Toolkit* tk = impl->Tk()) {
        tk->RunDueTimers();
        impl->self->TimersChanged(tk->NextTimerDue());
      }
      return 0;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

Frame* Win32Backend::Impl::FrameOf(HWND h) {
  if (h == nullptr) return nullptr;
  // GA_ROOT maps any native child to the top-level window the frames are keyed by.
  HWND root = GetAncestor(h, GA_ROOT);
  auto it = frames.find(root);
  return it != frames.end() ? it->second : nullptr;
}

// Keys go to the focused control's peer first (Enter in a single-line edit is that
// edit's "return"), then to the core's window (Ctrl+F9, Tab and Shift+Tab, a
// dialog's Enter and Esc), then to the dialog manager.
bool Win32Backend::Impl::PreTranslate(MSG& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  Frame* r = FrameOf(m.hwnd);
  if (r == nullptr) return false;
  // The core's focus is brought up to the native focus before the key is routed by it.
  NoteNativeFocus();
  WindowHandle wh = r->window->Handle();
  Toolkit* tk = Tk();
  if (Control* c = r->ControlOf(m.hwnd)) {
    if (NativePeer* p = r->PeerOf(*c); p != nullptr && p->OnKey(*c, m)) return true;
  }
  Message msg(static_cast<uint32_t>(m.message == WM_SYSKEYDOWN ? WM_SYSKEYDOWN : kMsgKeyDown),
              static_cast<uint64_t>(m.wParam), static_cast<int64_t>(m.lParam));
  bool consumed = r->window->DispatchWindowMessage(msg);
  // The dispatch may have closed the window, so it is looked up by the handle taken before it, and
  // r is used only while the window still exists.
  if (consumed && m.wParam == VK_TAB && tk != nullptr && tk->FromHandle(wh) != nullptr && !r->keyboardCues) {
    // The keyboard moves the focus: focus rectangles show from now on.
    r->keyboardCues = true;
    r->ApplyUiState();
  }
  if (consumed) return true;
  // A window closed by the key is treated as consumed, so IsDialogMessageW is not handed the frame
  // of a destroyed window.
  if (tk != nullptr && tk->FromHandle(wh) == nullptr) return true;
  return IsDialogMessageW(r->hwnd, &m) != FALSE;
}

void Win32Backend::Impl::Handle(MSG& m) {
  if (!PreTranslate(m)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  // Focus may have moved during dispatch (a click, a dialog's navigation), so the core hears of it
  // after every message.
  NoteNativeFocus();
}

void Win32Backend::Impl::NoteNativeFocus() {
  HWND f = GetFocus();
  if (f == lastFocus) return;
  lastFocus = f;
  Frame* r = FrameOf(f);
  if (r == nullptr) return;
  Control* c = nullptr;
  // The walk goes up from the focused window to the first one mapped to a control, stopping at the
  // frame; focus on the frame itself reports a null control.
  for (HWND h = f; h != nullptr && h != r->hwnd && c == nullptr; h = GetParent(h)) c = r->ControlOf(h);
  r->window->NoteUserFocus(c);
}

int Win32Backend::RunMessageLoop(Toolkit& toolkit) {
  toolkit.DispatchPosted();
  MSG m;
  // The loop ends only once a quit is requested and the queue is empty, so work posted before or
  // after PostQuit still runs.
  while (!(toolkit.QuitRequested() && !toolkit.HasPosted())) {
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessageW returns 0 for WM_QUIT, whose wParam carries the exit code, and -1 on error,
      // which becomes exit code -1.
      if (!toolkit.QuitRequested()) toolkit.PostQuit(got == 0 ? static_cast<int>(m.wParam) : -1);
      toolkit.DispatchPosted();
      break;
    }
    impl_->Handle(m);
  }
  return toolkit.ExitCode();
}

void Win32Backend::RunModalLoop(Window& dialog) {
  Toolkit& toolkit = *dialog.GetToolkit();
  WindowHandle h = dialog.Handle();
  // Only the address is compared, never dereferenced, so the loop ends safely when the dialog is
  // destroyed.
  auto alive = [&] { return toolkit.FromHandle(h) == &dialog; };
  toolkit.DispatchPosted();
  MSG m;
  while (alive() && !dialog.IsModalEnded() && !toolkit.QuitRequested()) {
    BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      // The WM_QUIT this loop took is posted again so the enclosing main loop also ends.
      PostQuitMessage(got == 0 ? static_cast<int>(m.wParam) : -1);
      break;
    }
    impl_->Handle(m);
  }
}

void Win32Backend::Wake() {
  if (impl_->hidden == nullptr) return;
  // The exchange lets many Wake calls share one posted message; a failed post clears the flag so
  // the next Wake tries again.
  if (!impl_->wakePending.exchange(true)) {
    if (!PostMessageW(impl_->hidden, kMsgWake, 0, 0)) impl_->wakePending = false;
  }
}

void Win32Backend::TimersChanged(std::optional<uint64_t> nextDueTick) {
  if (impl_->hidden == nullptr) return;
  // One Win32 timer serves all toolkit timers: it always covers only the earliest due time.
  KillTimer(impl_->hidden, kTimerId);
  if (!nextDueTick) return;
  Toolkit* tk = impl_->Tk();
  uint64_t now = tk != nullptr ? tk->Now() : 0;
  // An overdue timer runs through a posted message instead of a zero-delay timer.
  if (*nextDueTick <= now) {
    PostMessageW(impl_->hidden, kMsgTimers, 0, 0);
    return;
  }
  // Due at 1500 with now 1000 arms a 500 ms timer; longer delays are capped to fit SetTimer's
  // UINT.
  uint64_t delay = std::min<uint64_t>(*nextDueTick - now, 0x7FFFFFFF);
  SetTimer(impl_->hidden, kTimerId, static_cast<UINT>(delay), nullptr);
}

void Win32Backend::ClockAdvanced() {
  if (Toolkit* tk = impl_->Tk()) TimersChanged(tk->NextTimerDue());
}

// Returns how many messages were handled; WM_QUIT is posted again and ends the pump, so a quit is
// not swallowed.
size_t Win32Backend::PumpNative() {
  size_t n = 0;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    impl_->Handle(m);
    ++n;
  }
  return n;
}

bool Win32Backend::PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds watchdog) {
  DWORD start = GetTickCount();
  while (true) {
    PumpNative();
    if (Toolkit* tk = impl_->Tk()) tk->DispatchPosted();
    if (pred()) return true;
    // Unsigned subtraction keeps this right across a GetTickCount wrap; with a 2000 ms watchdog
    // and 1200 spent, the wait below lasts at most 800 ms or until input arrives.
    DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(watchdog.count())) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(watchdog.count()) - spent, QS_ALLINPUT);
  }
}

}  // namespace velmora::ui::win32
