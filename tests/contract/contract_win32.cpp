// The real Windows adapters as a contract factory, and the checks that only the
// Windows build can make (the Windows build only).
#include <cstring>
#include <string>
#include <vector>

#include "contract_env.h"
#include "platform/errors.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/files/win32_resources.h"

#include <winioctl.h>

namespace velmora::contract {

platform::Resources& ProgramResources() {
  static platform::win32::Win32Resources resources;
  return resources;
}

namespace {

using platform::win32::Wide;

// A junction (mount point) made as a user makes one: an empty folder with the
// mount-point reparse data. The reparse data buffer is not in mingw's headers.
std::string MakeJunction(const std::wstring& link, const std::wstring& target) {
  struct MountPointData {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    WCHAR path[1024];
  } data{};
  const std::wstring substitute = L"\\??\\" + target;
  if (substitute.size() + target.size() + 2 > sizeof(data.path) / sizeof(WCHAR)) return "the path is too long";
  if (!::CreateDirectoryW(link.c_str(), nullptr)) return "CreateDirectory: error " + std::to_string(::GetLastError());
  HANDLE h = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "opening the folder: error " + std::to_string(::GetLastError());
  data.tag = IO_REPARSE_TAG_MOUNT_POINT;
  data.substituteLength = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  data.printOffset = static_cast<WORD>(data.substituteLength + sizeof(WCHAR));
  data.printLength = static_cast<WORD>(target.size() * sizeof(WCHAR));
  std::memcpy(data.path, substitute.c_str(), data.substituteLength);
  std::memcpy(reinterpret_cast<char*>(data.path) + data.printOffset, target.c_str(), data.printLength);
  data.dataLength = static_cast<WORD>(8 + data.printOffset + data.printLength + sizeof(WCHAR));
  DWORD returned = 0;
  BOOL ok = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, data.dataLength + 8, nullptr, 0, &returned, nullptr);
  DWORD error = ::GetLastError();
  ::CloseHandle(h);
  if (!ok) {
    ::RemoveDirectoryW(link.c_str());
    return "FSCTL_SET_REPARSE_POINT: error " + std::to_string(error);
  }
  return "";
}

// Wine: the host path of a Windows path (kernel32's wine_get_unix_file_name).
std::string UnixPath(const std::wstring& path) {
  using Fn = char*(CDECL*)(LPCWSTR);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (fn == nullptr) return "";
  char* unix = fn(path.c_str());
  if (unix == nullptr) return "";
  std::string out(unix);
  ::HeapFree(::GetProcessHeap(), 0, unix);
  return out;
}

// Wine runs host programs too: one of /bin with its arguments. Wine hands back no
// handle that can be waited for, so the caller watches for the program's effect.
void StartHostProgram(const std::wstring& program, const std::vector<std::string>& args) {
  std::wstring commandLine = L"\"Z:\\bin\\" + program + L"\"";
  for (const std::string& a : args) commandLine += L" \"" + Wide(a) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::wstring exe = L"Z:\\bin\\" + program;
  if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

// Whether the path's attributes come to match `want` (under `mask`) within about 10 s.
bool AttributesBecome(const std::wstring& path, DWORD mask, DWORD want) {
  for (int i = 0; i < 1000; ++i) {
    DWORD a = ::GetFileAttributesW(path.c_str());
    if ((a == INVALID_FILE_ATTRIBUTES ? 0 : a & mask) == want) return true;
    ::Sleep(10);  // a host program of Wine's cannot be waited for
  }
  return false;
}

class Win32Env : public ContractEnv {
 public:
  Win32Env() {
    ports = platform::win32::MakePlatform();
    platform::ModuleHandle ntdll = ports.system->LoadModule("ntdll.dll");
    wine = ntdll && ports.system->HasExport(ntdll, "wine_get_version");
    ports.system->FreeModule(ntdll);
    realWindows = !wine;
    makeFolderLink = [this](const std::string& link, const std::string& target) { return MakeLink(link, target); };
  }

 private:
  std::string MakeLink(const std::string& link, const std::string& target) {
    std::string why = MakeJunction(Wide(link), Wide(target));
    if (why.empty() || !wine) return why;
    // Wine 8 makes no reparse points (FSCTL_SET_REPARSE_POINT answers 50) but shows a
    // host symbolic link to a folder as one (FILE_ATTRIBUTE_REPARSE_POINT): plant that.
    const std::string unixLink = UnixPath(Wide(link));
    const std::string unixTarget = UnixPath(Wide(target));
    if (unixLink.empty() || unixTarget.empty()) return "Wine gives no host paths: " + why;
    StartHostProgram(L"ln", {"-s", unixTarget, unixLink});
    if (!AttributesBecome(Wide(link), FILE_ATTRIBUTE_REPARSE_POINT, FILE_ATTRIBUTE_REPARSE_POINT))
      return "neither a junction (" + why + ") nor a host link could be made";
    // Wine's RemoveDirectory and DeleteFile do not remove such a link.
    const std::wstring wideLink = Wide(link);
    cleanUps.push_back([unixLink, wideLink] {
      StartHostProgram(L"rm", {"-f", unixLink});
      AttributesBecome(wideLink, FILE_ATTRIBUTE_REPARSE_POINT, 0);
    });
    return "";
  }
};

[[maybe_unused]] const bool registered =
    RegisterContractFactory("win32", [] { return std::make_unique<Win32Env>(); });

TEST(Win32Entry, ArgumentTextAfterProgramName) {
  struct Case {
    std::wstring commandLine;
    std::string arguments;
  };
  const std::vector<Case> cases = {
      {L"velmora.exe", ""},
      {L"velmora.exe -install -name \"A B\"", "-install -name \"A B\""},
      {L"\"C:\\Program Files\\Velmora\\velmora.exe\" -remove", "-remove"},
      {L"\"C:\\Program Files\\Velmora\\velmora.exe\"-remove", "-remove"},  // nothing separates them
      {L"velmora.exe \t  -enum-devices  ", "-enum-devices  "},              // trailing blanks are kept
      {L"velmora.exe\t-debug", "-debug"},
      {L"C:\\a\"b c\\velmora.exe x", "c\\velmora.exe x"},  // an unquoted name ends at the first blank
      {L"\"C:\\unterminated x", ""},
      {L"velmora.exe -name \"Drucker B\u00fcro \u6253\u5370\u673a\"", "-name \"Drucker B\xc3\xbcro \xe6\x89\x93\xe5\x8d\xb0\xe6\x9c\xba\""},
      {L"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::win32::ArgumentTextAfterProgramName(c.commandLine), c.arguments)
        << std::string(c.commandLine.begin(), c.commandLine.end());
  }
}

TEST(Win32Processes, ExitCodeOfAHiddenChild) {
  platform::Platform ports = platform::win32::MakePlatform();
  platform::ProcessOutcome outcome = ports.processes->RunHiddenAndWait("cmd.exe /c exit 7", nullptr);
  ASSERT_TRUE(outcome.ran) << outcome.error;
  EXPECT_EQ(outcome.exitCode, 7u);
}

}  // namespace
}  // namespace velmora::contract
