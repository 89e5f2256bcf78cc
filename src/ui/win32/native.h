// Small helpers shared by the files of the Win32 backend: UTF-8 <-> UTF-16, a
// window's text, colours, the CJK test, a control's HWND and its subtree. Internal to
// ui/win32 (includes <windows.h>).
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#undef MessageBox

#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"

namespace velmora::ui::win32 {

constexpr UINT kMsgWake = WM_APP + 1;    // hidden window: drain the toolkit's queue
constexpr UINT kMsgTimers = WM_APP + 2;  // hidden window: run due timers now
constexpr UINT kMsgLayout = WM_APP + 3;  // frame: a layout pass
constexpr UINT_PTR kTimerId = 1;
constexpr int kFirstChildId = 1000;

std::wstring Wide(std::string_view s);
std::string Narrow(std::wstring_view w);
std::string WindowTextOf(HWND h);
// 0xAARRGGBB -> COLORREF.
inline COLORREF FromArgb(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
// A colour attribute that is set (alpha not zero).
inline bool IsSetColor(uint32_t argb) { return argb != 0 && (argb >> 24) != 0; }
// Whether UTF-8 text holds CJK characters (code points from U+2E80 on).
bool HasCjk(std::string_view utf8);
inline HWND H(const Control& c) { return reinterpret_cast<HWND>(c.NativeHandle()); }

}  // namespace velmora::ui::win32
