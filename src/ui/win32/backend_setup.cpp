// The Win32 backend's set-up and tear-down (DPI awareness, common controls, the rich
// edit library, COM and WIC, the hidden message window), and its message boxes.
#include <objbase.h>

#include "ui/win32/backend_state.h"
#include "ui/win32/frame.h"
#include "ui/win32/controls/overlay_peer.h"
#include "ui/win32/controls/picture_peer.h"

namespace velmora::ui::win32 {

// Points at the live backend's state for the window procedures; the constructor sets it and the
// destructor clears it only while it still points at this instance.
Win32Backend::Impl* g_impl = nullptr;

LRESULT CALLBACK HiddenProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);  // message_loop.cpp

namespace {

const wchar_t kHiddenClass[] = L"VelmoraUiHidden";

void EnableDpiAwareness() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using SetCtx = BOOL(WINAPI*)(HANDLE);
  // Looked up at run time rather than linked, so the program still starts where user32 lacks the
  // function; when the lookup or the call fails, the older SetProcessDPIAware below is used
  // instead.
  auto setCtx = user != nullptr ? reinterpret_cast<SetCtx>(reinterpret_cast<void*>(
                                      GetProcAddress(user, "SetProcessDpiAwarenessContext")))
                                : nullptr;
  if (setCtx != nullptr && setCtx(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;  // per monitor v2
  SetProcessDPIAware();
}

}  // namespace

// DPI awareness is set before any window exists, and COM before the image cache starts. A failure
// below returns early with initError set and hidden left null, which IsUsable reports.
Win32Backend::Win32Backend() : impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->instance = GetModuleHandleW(nullptr);
  g_impl = impl_.get();
  EnableDpiAwareness();
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS |
                                            ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  // riched20 is tried first; when neither library loads, richClass stays empty.
  if (LoadLibraryW(L"riched20.dll") != nullptr) impl_->richClass = L"RichEdit20W";
  else if (LoadLibraryW(L"msftedit.dll") != nullptr) impl_->richClass = L"RICHEDIT50W";
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Records whether this call succeeded, so the destructor calls CoUninitialize only to balance a
  // successful initialisation.
  impl_->comReady = SUCCEEDED(hr);
  impl_->images.Start();

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = HiddenProc;
  wc.hInstance = impl_->instance;
  wc.lpszClassName = kHiddenClass;
  RegisterClassExW(&wc);
  PicturePeer::Register(impl_->instance);
  OverlayPeer::Register(impl_->instance);
  // HWND_MESSAGE makes this a message-only window handled by HiddenProc.
  impl_->hidden = CreateWindowExW(0, kHiddenClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, impl_->instance, nullptr);
  if (impl_->hidden == nullptr) {
    impl_->initError = "the message window could not be created (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  // Top-level windows need a display driver (under Wine: an X display); message-only
  // windows do not. Probe once so that callers can tell.
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, PicturePeer::kClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               impl_->instance, nullptr);
  if (probe == nullptr) {
    impl_->initError = "top-level windows cannot be created (error " + std::to_string(GetLastError()) +
                       "): no display driver (under Wine: no X display)";
    // The hidden window is dropped as well, so IsUsable reports false whenever top-level windows
    // cannot be made.
    DestroyWindow(impl_->hidden);
    impl_->hidden = nullptr;
    return;
  }
  DestroyWindow(probe);
}

Win32Backend::~Win32Backend() {
  // Frames are destroyed and their records deleted before the hidden window and before COM is
  // released.
  for (auto& [f, rec] : impl_->frames) {
    DestroyWindow(f);
    delete rec;
  }
  impl_->frames.clear();
  if (impl_->hidden != nullptr) DestroyWindow(impl_->hidden);
  bool com = impl_->comReady;
  if (g_impl == impl_.get()) g_impl = nullptr;
  impl_.reset();  // releases the WIC factory before COM goes
  if (com) CoUninitialize();
}

bool Win32Backend::IsUsable() const { return impl_->hidden != nullptr; }
const std::string& Win32Backend::InitError() const { return impl_->initError; }

int Win32Backend::MessageBox(Window* owner, const std::string& text, const std::string& caption, uint32_t flags) {
  // The hook is copied under the lock and called outside it, so a hook that calls
  // SetMessageBoxHook does not block on the non-recursive mutex; when a hook is set, no native box
  // is shown and its result is returned.
  std::function<int(const std::string&, const std::string&, uint32_t)> hook;
  {
    std::lock_guard lock(impl_->hookMutex);
    hook = impl_->boxHook;
  }
  if (hook) return hook(text, caption, flags);
  HWND ownerH = nullptr;
  Toolkit* tk = impl_->Tk();
  // The owner's HWND is read only on the UI thread (other threads own no windows).
  if (owner != nullptr && tk != nullptr && tk->IsUiThread() && Impl::Rec(*owner) != nullptr) ownerH = Impl::Rec(*owner)->hwnd;
  return MessageBoxW(ownerH, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

void Win32Backend::SetMessageBoxHook(std::function<int(const std::string&, const std::string&, uint32_t)> hook) {
  std::lock_guard lock(impl_->hookMutex);
  impl_->boxHook = std::move(hook);
}

// GetKeyState sets the high bit of its SHORT result for a key that is down, which makes the value
// negative.
bool Win32Backend::IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

bool Win32Backend::MeasureImage(const std::string& path, const std::vector<uint8_t>& bytes, Size& out) {
  return Backend::MeasureImage(path, bytes, out);
}

}  // namespace velmora::ui::win32
