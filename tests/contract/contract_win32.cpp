// The real Windows adapters as a contract factory, and the checks that only the
// Windows build can make (the Windows build only).
#include <string>
#include <vector>

#include "contract_env.h"
#include "platform/errors.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"

namespace velmora::contract {

platform::Resources& ProgramResources() {
  static platform::win32::Win32Resources resources;
  return resources;
}

namespace {

class Win32Env : public ContractEnv {
 public:
  Win32Env() {
    ports = platform::win32::MakePlatform();
    platform::ModuleHandle ntdll = ports.system->LoadModule("ntdll.dll");
    wine = ntdll && ports.system->HasExport(ntdll, "wine_get_version");
    ports.system->FreeModule(ntdll);
    realWindows = !wine;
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
