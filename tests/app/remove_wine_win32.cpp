// The Windows program on the system's own spooler (under Wine in the test runs): a
// printer installed with -install and removed with -remove is gone, and so is its
// driver, and the command ends with 0 and nothing on standard error.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The program's path as Windows sees it (the build gives a host path; under Wine the
// host's root is drive Z:).
std::wstring ProgramPath() {
  std::string p = VELMORA_PROGRAM_EXE;
  std::wstring w(p.begin(), p.end());
  if (!w.empty() && w[0] == L'/') w = L"Z:" + w;
  for (wchar_t& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

// Runs the program with `arguments`, hidden; its exit code and standard error.
DWORD RunProgram(const std::wstring& arguments, std::string& standardError) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return 0xFFFFFFFF;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdError = writeEnd;
  si.hStdOutput = writeEnd;
  si.hStdInput = nullptr;
  PROCESS_INFORMATION pi{};
  const std::wstring exe = ProgramPath();
  std::wstring cmd = L"\"" + exe + L"\" " + arguments;
  BOOL started = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &si, &pi);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    return 0xFFFFFFFF;
  }
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got) standardError.append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, 120000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

bool PrinterExists(const std::wstring& name) {
  HANDLE h = nullptr;
  std::wstring n = name;
  if (!OpenPrinterW(n.data(), &h, nullptr)) return false;
  ClosePrinter(h);
  return true;
}

bool DriverInstalled(const std::wstring& name) {
  for (const wchar_t* environment : {L"Windows x64", L"Windows NT x86"}) {
    DWORD needed = 0, count = 0;
    std::wstring env = environment;
    EnumPrinterDriversW(nullptr, env.data(), 1, nullptr, 0, &needed, &count);
    if (!needed) continue;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinterDriversW(nullptr, env.data(), 1, buffer.data(), needed, &needed, &count)) continue;
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
      if (name == drivers[i].pName) return true;
  }
  return false;
}

TEST(RemoveCommand, InstallThenRemoveLeavesNeitherQueueNorDriver) {
  const std::wstring queue = L"Velmora removal test";
  const std::wstring model = L"VL-220B";
  std::string output;
  // A queue of an earlier, interrupted run goes first.
  if (PrinterExists(queue)) RunProgram(L"-remove -printer \"" + queue + L"\"", output);
  output.clear();
  ASSERT_EQ(RunProgram(L"-install -model " + model + L" -name \"" + queue + L"\" -port LPT1:", output), 0u) << output;
  ASSERT_TRUE(PrinterExists(queue));
  ASSERT_TRUE(DriverInstalled(model));
  output.clear();
  EXPECT_EQ(RunProgram(L"-remove -printer \"" + queue + L"\"", output), 0u);
  // Standard error carries the audit: nothing is left.
  EXPECT_EQ(output, "");
  EXPECT_FALSE(PrinterExists(queue));
  EXPECT_FALSE(DriverInstalled(model));
}

}  // namespace
