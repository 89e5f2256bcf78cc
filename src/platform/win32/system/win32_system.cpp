/*
 * Wraps Windows system services behind the System interface: version and WOW64 queries, UI
 * language, token privileges, named mutexes, broadcasts, COM, OLE and Winsock start-up, modules,
 * error text, computer name, message boxes and command-line splitting. Functions that may be
 * absent are resolved at run time through LookUp, and callers get false or defaults when a
 * function is missing. Failures come back as Win32 codes, with LastErrorOr supplying a fallback
 * when a call fails without setting one.
 */
#include "platform/win32/win32_api.h"

#include "platform/errors.h"
#include "platform/win32/system/win32_system.h"

namespace velmora::platform::win32 {
namespace {

class Win32NamedMutex : public NamedMutex {
 public:
  explicit Win32NamedMutex(HANDLE h) : handle_(h) {}
  // Closing the handle drops this process's reference to the named mutex. While the object lives,
  // the name stays in use.
  ~Win32NamedMutex() override { ::CloseHandle(handle_); }

 private:
  HANDLE handle_;
};

}  // namespace

OsVersion Win32System::TrueVersion() {
  // RtlGetVersion is not subject to the compatibility shims that make GetVersionEx
  // answer with the version the manifest declares.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  OsVersion v;
  // If ntdll has no such export, or the call answers a non-zero status, v keeps its defaults.
  if (auto fn = LookUp<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion"); fn && fn(&info) == 0) {
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.servicePackMajor = info.wServicePackMajor;
    v.servicePackMinor = info.wServicePackMinor;
  }
  return v;
}

bool Win32System::VersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = static_cast<WORD>(servicePackMajor);
  DWORDLONG mask = 0;
  // Each part must be greater than or equal to the value asked for; all three are checked together
  // in one VerifyVersionInfoW call.
  mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return ::VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

bool Win32System::IsWow64Process2(Wow64Machines& out) {
  using Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
  auto fn = LookUp<Fn>(L"kernel32.dll", "IsWow64Process2");
  // Returns false without touching out when the system lacks the function or the call fails.
  if (!fn) return false;
  USHORT process = 0;
  USHORT native = 0;
  if (!fn(::GetCurrentProcess(), &process, &native)) return false;
  out.process = process;
  out.native = native;
  return true;
}

bool Win32System::IsWow64Process(bool& wow64) {
  using Fn = BOOL(WINAPI*)(HANDLE, BOOL*);
  auto fn = LookUp<Fn>(L"kernel32.dll", "IsWow64Process");
  if (!fn) return false;
  BOOL answer = FALSE;
  if (!fn(::GetCurrentProcess(), &answer)) return false;
  wow64 = answer != FALSE;
  return true;
}

uint16_t Win32System::UserDefaultUILanguage() { return ::GetUserDefaultUILanguage(); }

uint16_t Win32System::SetThreadUILanguage(uint16_t langId) { return ::SetThreadUILanguage(langId); }

uint32_t Win32System::EnablePrivilege(const std::string& name) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, &token)) return LastErrorOr(kErrorAccessDenied);
  // result carries the outcome past the shared CloseHandle below, so the token is closed on every
  // path once it has been opened.
  uint32_t result = kOk;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!::LookupPrivilegeValueW(nullptr, Wide(name).c_str(), &privileges.Privileges[0].Luid)) {
    result = LastErrorOr(kErrorNoSuchPrivilege);
  } else {
    // AdjustTokenPrivileges succeeds also when the token lacks the privilege; the
    // last error then tells (ERROR_NOT_ALL_ASSIGNED).
    ::SetLastError(ERROR_SUCCESS);
    if (!::AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr)) {
      result = LastErrorOr(kErrorAccessDenied);
    } else {
      result = ::GetLastError();
    }
  }
  ::CloseHandle(token);
  return result;
}

uint32_t Win32System::RegisterWindowMessage(const std::string& name) {
  return ::RegisterWindowMessageW(Wide(name).c_str());
}

std::unique_ptr<NamedMutex> Win32System::CreateNamedMutex(const std::string& name, bool& alreadyExisted,
                                                          uint32_t& error) {
  alreadyExisted = false;
  error = kOk;
  // The mutex is created without initial ownership; a second process gets a handle to the same
  // mutex.
  HANDLE h = ::CreateMutexW(nullptr, FALSE, Wide(name).c_str());
  if (!h) {
    error = LastErrorOr(kErrorInvalidHandle);
    return nullptr;
  }
  // This is read straight after a successful CreateMutexW, which reports an existing name only
  // through the last error. The handle is returned either way.
  alreadyExisted = ::GetLastError() == ERROR_ALREADY_EXISTS;
  return std::make_unique<Win32NamedMutex>(h);
}

void Win32System::BroadcastToApplications(uint32_t message) {
  // BSF_NOHANG keeps an unresponsive application from blocking the broadcast; the result is not
  // checked.
  DWORD recipients = BSM_APPLICATIONS;
  ::BroadcastSystemMessageW(BSF_NOHANG | BSF_ALLOWSFW, &recipients, message, 0, 0);
}

// SUCCEEDED also accepts S_FALSE, which means the thread was already initialized, and each true
// answer still needs its Uninitialize call.
bool Win32System::InitializeCom() { return SUCCEEDED(::CoInitialize(nullptr)); }
void Win32System::UninitializeCom() { ::CoUninitialize(); }
bool Win32System::InitializeOle() { return SUCCEEDED(::OleInitialize(nullptr)); }
void Win32System::UninitializeOle() { ::OleUninitialize(); }

uint32_t Win32System::StartWinsock() {
  WSADATA data{};
  // Requests version 2.2 and returns the Winsock error code as it is, 0 on success.
  return static_cast<uint32_t>(::WSAStartup(MAKEWORD(2, 2), &data));
}

void Win32System::CleanupWinsock() { ::WSACleanup(); }

ModuleHandle Win32System::LoadModule(const std::string& name) {
  return reinterpret_cast<ModuleHandle>(::LoadLibraryW(Wide(name).c_str()));
}

void Win32System::FreeModule(ModuleHandle module) {
  if (module) ::FreeLibrary(reinterpret_cast<HMODULE>(module));
}

bool Win32System::HasExport(ModuleHandle module, const std::string& function) {
  // GetProcAddress takes an ANSI name, so function is passed without conversion; a null module
  // answers false.
  return module && ::GetProcAddress(reinterpret_cast<HMODULE>(module), function.c_str()) != nullptr;
}

std::string Win32System::ErrorText(uint32_t code) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER, the system allocates the text and writes its address into
  // buffer, hence the cast of &buffer. The text is freed with LocalFree.
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (!length || !buffer) {
    if (buffer) ::LocalFree(buffer);
    return {};
  }
  // Trailing line breaks are trimmed, so a message ending in "\r\n" comes back without them.
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.remove_suffix(1);
  std::string result = Narrow(text);
  ::LocalFree(buffer);
  return result;
}

void Win32System::DebugOutput(const std::string& text) { ::OutputDebugStringW(Wide(text).c_str()); }

std::string Win32System::ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &size)) return "";
  // On success, size is the name's length without the terminator.
  return Narrow(std::wstring(name, size));
}

int Win32System::MessageBox(uintptr_t owner, const std::string& text, const std::string& caption, uint32_t flags) {
  return ::MessageBoxW(reinterpret_cast<HWND>(owner), Wide(text).c_str(), Wide(caption).c_str(), flags);
}

std::vector<std::string> Win32System::SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  int count = 0;
  std::wstring wide = Wide(commandLine);
  // argv is one allocation, freed by a single LocalFree after the strings are copied. A null
  // answer gives an empty list.
  LPWSTR* argv = ::CommandLineToArgvW(wide.c_str(), &count);
  if (!argv) return args;
  for (int i = 0; i < count; ++i) args.push_back(Narrow(argv[i]));
  ::LocalFree(argv);
  return args;
}

}  // namespace velmora::platform::win32
