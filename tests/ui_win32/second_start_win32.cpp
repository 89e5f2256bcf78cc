// A second start of the wizard wakes the running one: the first program's main window,
// minimised, is restored and shown, and the second program ends at once with exit
// code 0. Both are the real Windows program, started as separate processes.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// The program's path as Windows sees it (the build gives a host path; under Wine the
// host's root is drive Z:).
std::wstring ProgramPath() {
  std::string p = VELMORA_PROGRAM_EXE;
  std::wstring w(p.begin(), p.end());
  if (!w.empty() && w[0] == L'/') w = L"Z:" + w;
  for (wchar_t& c : w) {
    if (c == L'/') c = L'\\';
  }
  return w;
}

struct Child {
  PROCESS_INFORMATION pi{};
  bool started = false;
  ~Child() {
    if (!started) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  bool Start(const std::wstring& exe) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    std::wstring cmd = L"\"" + exe + L"\"";
    started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
    return started;
  }
  DWORD WaitExit(DWORD ms) {
    if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
};

// The top-level window of class "MainFrame" that belongs to `pid` (any process when 0).
struct FrameSearch {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK MatchFrame(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<FrameSearch*>(lp);
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (std::wstring(cls) == L"MainFrame" && (s->pid == 0 || owner == s->pid)) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

HWND MainFrameOf(DWORD pid) {
  FrameSearch s{pid, nullptr};
  EnumWindows(MatchFrame, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

TEST(SecondStart, WakesTheRunningWindowAndEndsWithZero) {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) GTEST_SKIP() << "no native windows here (under Wine: no X display)";
  DestroyWindow(probe);
  if (MainFrameOf(0) != nullptr) GTEST_SKIP() << "another copy of the wizard runs in this session";

  const std::wstring exe = ProgramPath();
  Child first;
  ASSERT_TRUE(first.Start(exe)) << "cannot start the program, error " << GetLastError();
  // Idle for input once the main window is up and its loop waits for messages.
  ASSERT_EQ(WaitForInputIdle(first.pi.hProcess, 120000), 0u);
  HWND main = MainFrameOf(first.pi.dwProcessId);
  ASSERT_NE(main, nullptr);
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));

  Child second;
  ASSERT_TRUE(second.Start(exe));
  EXPECT_EQ(second.WaitExit(120000), 0u);
  // The wake-up message is sent (not posted) to the running window, so it has been
  // handled once the second program has ended; a round trip makes sure.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &ignored);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(MainFrameOf(second.pi.dwProcessId), nullptr);

  // Closing the window ends the first program with 0.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitExit(120000), 0u);
}

}  // namespace
