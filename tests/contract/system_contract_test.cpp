// System port: command-line splitting, error texts, the single-instance guard,
// version and architecture answers, privileges, modules, COM/OLE and Winsock.
#include <string>
#include <vector>

#include "common/text.h"
#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using Args = std::vector<std::string>;

TEST_P(Contract, SplitCommandLineFollowsTheShellRules) {
  struct Case {
    const char* line;
    Args args;
  };
  const std::vector<Case> cases = {
      {"v.exe a b", {"v.exe", "a", "b"}},
      {"\"C:\\Program Files\\v.exe\" -install  -name \"My Printer\"",
       {"C:\\Program Files\\v.exe", "-install", "-name", "My Printer"}},
      {"\"C:\\Program Files\\v.exe\"", {"C:\\Program Files\\v.exe"}},
      // Tabs separate like spaces, also after the program name; trailing blanks vanish.
      {"v.exe\ta\t\tb \t", {"v.exe", "a", "b"}},
      // Backslashes are literal unless they precede a quote: 2n+1 of them give n and
      // a literal quote, 2n give n and a quote that opens or closes.
      {"v.exe C:\\dir\\ \"a\\\\\" b\\\"c d\\\\\\\"e", {"v.exe", "C:\\dir\\", "a\\", "b\"c", "d\\\"e"}},
      {"v.exe \"C:\\Program Files\\\\\" next", {"v.exe", "C:\\Program Files\\", "next"}},
      // A quote inside a word switches quoting on, also in the middle.
      {"v.exe -name=\"A B\"C", {"v.exe", "-name=A BC"}},
      // Empty quoted arguments count.
      {"v.exe \"\" x", {"v.exe", "", "x"}},
      // Inside quotes, "" is one literal quote and ends the quoted part.
      {"v.exe \"a\"\"b\" c", {"v.exe", "a\"b c"}},
      {"v.exe \"\"\"a\"\"\"", {"v.exe", "\"a\""}},
      // The program name takes no backslash escapes.
      {"C:\\dir\\v.exe\\ x", {"C:\\dir\\v.exe\\", "x"}},
      {"v.exe -name \"Drucker B\xc3\xbcro\" \xe6\x89\x93\xe5\x8d\xb0\xe6\x9c\xba",
       {"v.exe", "-name", "Drucker B\xc3\xbcro", "\xe6\x89\x93\xe5\x8d\xb0\xe6\x9c\xba"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ports().system->SplitCommandLine(c.line), c.args) << "command line: " << c.line;
  }
  // An empty command line stands for the program itself.
  EXPECT_EQ(ports().system->SplitCommandLine(""), Args{ports().files->ModulePath()});
}

TEST_P(Contract, ErrorTextsAreTheSystemTexts) {
  struct Case {
    uint32_t code;
    const char* windowsText;  // English Windows
  };
  const std::vector<Case> cases = {
      {platform::kErrorFileNotFound, "The system cannot find the file specified."},
      {platform::kErrorPathNotFound, "The system cannot find the path specified."},
      {platform::kErrorAccessDenied, "Access is denied."},
      {platform::kErrorInvalidParameter, "The parameter is incorrect."},
      {platform::kErrorInvalidPrinterName, "The printer name is invalid."},
  };
  std::string wineDifferences;
  for (const Case& c : cases) {
    std::string text = ports().system->ErrorText(c.code);
    EXPECT_FALSE(text.empty()) << c.code;
    EXPECT_FALSE(text::EndsWith(text, "\n") || text::EndsWith(text, "\r")) << c.code;
    if (wine()) {
      if (text != c.windowsText) wineDifferences += "\n  " + std::to_string(c.code) + ": \"" + text + "\"";
    } else if (!env().realWindows || ports().system->UserDefaultUILanguage() == 0x0409) {
      EXPECT_EQ(text, c.windowsText) << c.code;
    }
  }
  // A number the system has no text for.
  EXPECT_EQ(ports().system->ErrorText(0x2FFFFFF1u), "");
  if (!wineDifferences.empty()) {
    GTEST_SKIP() << "Wine's message table words these errors differently from Windows:" << wineDifferences;
  }
}

TEST_P(Contract, NamedMutexTellsASecondCreator) {
  const std::string name = Unique("VelmoraContractMutex-" + std::to_string(ports().clock->TickMs()));
  bool existed = true;
  uint32_t error = 1;
  auto first = ports().system->CreateNamedMutex(name, existed, error);
  ASSERT_TRUE(first);
  EXPECT_EQ(error, platform::kOk);
  EXPECT_FALSE(existed);

  auto second = ports().system->CreateNamedMutex(name, existed, error);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);

  auto other = ports().system->CreateNamedMutex(name + "-other", existed, error);
  ASSERT_TRUE(other);
  EXPECT_FALSE(existed);

  // The name lives as long as a handle holds it.
  first.reset();
  second.reset();
  auto again = ports().system->CreateNamedMutex(name, existed, error);
  ASSERT_TRUE(again);
  EXPECT_FALSE(existed);
}

TEST_P(Contract, RegisteredWindowMessagesAreStablePerName) {
  const std::string name = Unique("VelmoraContractMessage");
  uint32_t id = ports().system->RegisterWindowMessage(name);
  EXPECT_GE(id, 0xC000u);
  EXPECT_LE(id, 0xFFFFu);
  EXPECT_EQ(ports().system->RegisterWindowMessage(name), id);
  EXPECT_EQ(ports().system->RegisterWindowMessage(text::ToUpper(name)), id);  // names ignore case
  EXPECT_NE(ports().system->RegisterWindowMessage(name + "-other"), id);
}

TEST_P(Contract, VersionAnswersAgree) {
  platform::OsVersion v = ports().system->TrueVersion();
  EXPECT_GE(v.major, 6u);
  EXPECT_TRUE(ports().system->VersionAtLeast(6, 0, 0));
  EXPECT_TRUE(ports().system->VersionAtLeast(v.major, v.minor, v.servicePackMajor));
  EXPECT_FALSE(ports().system->VersionAtLeast(v.major + 1, 0, 0));
  EXPECT_FALSE(ports().system->VersionAtLeast(v.major, v.minor, v.servicePackMajor + 1));
}

TEST_P(Contract, ArchitectureAnswersAgree) {
  bool wow64 = false;
  bool haveWow64 = ports().system->IsWow64Process(wow64);
  platform::Wow64Machines machines;
  if (!ports().system->IsWow64Process2(machines)) {
    EXPECT_TRUE(haveWow64);
    return;
  }
  EXPECT_NE(machines.native, platform::kMachineUnknown);
  if (haveWow64) {
    EXPECT_EQ(wow64, machines.process != platform::kMachineUnknown);
  }
  if (env().realWindows || wine()) {
    // This very process: a 32-bit build runs under WOW64 on a 64-bit system.
    if (sizeof(void*) == 4 && machines.native == platform::kMachineAmd64) {
      EXPECT_EQ(machines.process, platform::kMachineI386);
    }
    if (sizeof(void*) == 8) {
      EXPECT_EQ(machines.process, platform::kMachineUnknown);
    }
  }
}

TEST_P(Contract, PrivilegesAreLookedUpByName) {
  uint32_t rc = ports().system->EnablePrivilege("SeLoadDriverPrivilege");
  EXPECT_TRUE(rc == platform::kOk || rc == platform::kErrorNotAllAssigned) << rc;
  EXPECT_EQ(ports().system->EnablePrivilege("SeVelmoraNoSuchPrivilege"), platform::kErrorNoSuchPrivilege);
}

TEST_P(Contract, ModulesOfTheProgramLoad) {
  for (const char* name : {"WinSpool.drv", "SetupAPI.dll", "Cfgmgr32.dll", "bthprops.cpl"}) {
    platform::ModuleHandle m = ports().system->LoadModule(name);
    EXPECT_NE(m, 0u) << name;
    ports().system->FreeModule(m);
  }
  platform::ModuleHandle spool = ports().system->LoadModule("winspool.drv");
  ASSERT_NE(spool, 0u);
  EXPECT_TRUE(ports().system->HasExport(spool, "AddPrinterDriverExW"));
  EXPECT_FALSE(ports().system->HasExport(spool, "VelmoraNoSuchFunction"));
  ports().system->FreeModule(spool);
  EXPECT_EQ(ports().system->LoadModule("velmora-no-such-module.dll"), 0u);
}

TEST_P(Contract, ComOleAndWinsockStart) {
  ASSERT_TRUE(ports().system->InitializeCom());
  ASSERT_TRUE(ports().system->InitializeOle());
  ports().system->UninitializeOle();
  ports().system->UninitializeCom();
  ASSERT_EQ(ports().system->StartWinsock(), platform::kOk);
  ports().system->CleanupWinsock();
}

TEST_P(Contract, UserInterfaceLanguage) {
  EXPECT_NE(ports().system->UserDefaultUILanguage(), 0);
  EXPECT_EQ(ports().system->SetThreadUILanguage(0x0409), 0x0409);
}

}  // namespace
}  // namespace velmora::contract
