// The simulated system port: facts, guard, modules, texts, message boxes, splitting.
#include <thread>

#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

class SimSystemTest : public SimTest {
 protected:
  // Gives the system tests direct access to the machine's system port.
  System& sys() { return *ports.system; }
};

TEST_F(SimSystemTest, SplitCommandLineFollowsCommandLineToArgvW) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // In the first word a backslash does not escape the quote, so "C:\\dir\\" ends at its quote. In
  // later words, backslashes not followed by a quote stay as they are (a\\\\b). A single backslash
  // before a quote gives a literal quote (c"d). Four backslashes before a quote give two, and the
  // quote then opens a quoted part ("e\\\\f g").
  const Case cases[] = {
      {"-install -name \"A B\"", {"-install", "-name", "A B"}},
      {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},  // no backslash rules in the first word
      {"\"abc\"def ghi", {"abc", "def", "ghi"}},
      {" -debug", {"", "-debug"}},  // leading blank: an empty first word
      {"   ", {""}},
      {"p a\\\\b \"c\\\"d\" e\\\\\\\\\"f g\"", {"p", "a\\\\b", "c\"d", "e\\\\f g"}},
      {"p \"\" x", {"p", "", "x"}},
      {"p\ta\t\tb ", {"p", "a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sys().SplitCommandLine(c.line), c.args) << c.line;
  // An empty line yields a single element: the program's own path.
  EXPECT_EQ(sys().SplitCommandLine(""), std::vector<std::string>{"C:\\Program Files (x86)\\Velmora\\velmora.exe"});
}

TEST_F(SimSystemTest, NamedMutexIsHeldUntilItsLastHandleCloses) {
  bool existed = true;
  uint32_t err = 1;
  auto first = sys().CreateNamedMutex("4C1D7A52-9B3E", existed, err);
  ASSERT_TRUE(first);
  EXPECT_FALSE(existed);
  EXPECT_EQ(err, 0u);
  // The "Local\\" prefix names the same mutex as the bare name, so existed is true.
  auto second = sys().CreateNamedMutex("Local\\4C1D7A52-9B3E", existed, err);
  ASSERT_TRUE(second);
  EXPECT_TRUE(existed);
  auto other = sys().CreateNamedMutex("4c1d7a52-9b3e", existed, err);  // names are case-sensitive
  EXPECT_FALSE(existed);
  first.reset();
  // The returned handle is a temporary and is released at once. It only probes the name, which the
  // second handle still holds.
  sys().CreateNamedMutex("4C1D7A52-9B3E", existed, err);
  EXPECT_TRUE(existed);  // the second handle still holds it
  second.reset();
  auto again = sys().CreateNamedMutex("4C1D7A52-9B3E", existed, err);
  EXPECT_FALSE(existed);
  // An unknown namespace prefix fails with no handle and path-not-found.
  EXPECT_FALSE(sys().CreateNamedMutex("NoSuchNamespace\\x", existed, err));
  EXPECT_EQ(err, kErrorPathNotFound);
}

TEST_F(SimSystemTest, WindowMessagesAndBroadcastsReachListeners) {
  // Registered IDs are at least 0xC000. Names that differ only in case share an ID, other names
  // get another, and the empty name gets 0.
  uint32_t id = sys().RegisterWindowMessage("4C1D7A52-9B3E-4F08-A6D2-7E15C90B3F64");
  EXPECT_GE(id, 0xC000u);
  EXPECT_EQ(sys().RegisterWindowMessage("4c1d7a52-9b3e-4f08-a6d2-7e15c90b3f64"), id);
  EXPECT_NE(sys().RegisterWindowMessage("other"), id);
  EXPECT_EQ(sys().RegisterWindowMessage(""), 0u);

  std::vector<uint32_t> heard;
  int listener = machine.AddBroadcastListener([&](uint32_t m) { heard.push_back(m); });
  // Delivered on the broadcasting thread, with no lock held: the listener may use the machine.
  int second = machine.AddBroadcastListener([&](uint32_t) { EXPECT_EQ(machine.Broadcasts().size(), 1u); });
  // The broadcast runs on another thread, and join makes its effects visible before the checks.
  std::thread other([&] { sys().BroadcastToApplications(id); });
  other.join();
  machine.RemoveBroadcastListener(second);
  machine.RemoveBroadcastListener(listener);
  // After both listeners are removed, the broadcast is still recorded but nobody hears it.
  sys().BroadcastToApplications(id + 1);
  EXPECT_EQ(heard, std::vector<uint32_t>{id});
  EXPECT_EQ(machine.Broadcasts(), (std::vector<uint32_t>{id, id + 1}));
}

TEST_F(SimSystemTest, MessageBoxesAreRecordedAndAnsweredWithOneOfTheirButtons) {
  struct Case {
    int configured;
    uint32_t flags;
    int answer;
  };
  // The configured answer is returned when it is one of the box's buttons; otherwise the first
  // button is returned. For example, Yes with kMbOk gives IdOk, OK with kMbYesNo gives IdYes, and
  // No with kMbOkCancel gives IdOk. Icon flags do not change the buttons.
  const Case cases[] = {
      {kIdOk, kMbOk, kIdOk},     {kIdYes, kMbOk | kMbIconError, kIdOk}, {kIdNo, kMbYesNo, kIdNo},
      {kIdOk, kMbYesNo, kIdYes}, {kIdCancel, kMbOkCancel, kIdCancel},   {kIdNo, kMbOkCancel, kIdOk},
  };
  for (const auto& c : cases) {
    machine.SetMessageBoxAnswer(c.configured);
    EXPECT_EQ(sys().MessageBox(0, "text", "caption", c.flags), c.answer);
  }
  sys().MessageBox(0, "Incorrect version of WS2_32.dll found", "Error", kMbOk);
  // Message boxes are recorded as "caption|text".
  EXPECT_EQ(machine.MessageBoxes().back(), "Error|Incorrect version of WS2_32.dll found");
  sys().DebugOutput("OpenPrinter(x) error = 5, Access is denied.\r\n");
  sys().DebugOutput("two\n");
  // A trailing "\r\n" or "\n" is stripped from each output string before it is recorded.
  EXPECT_EQ(machine.DebugOutput(), (std::vector<std::string>{"OpenPrinter(x) error = 5, Access is denied.", "two"}));
}

TEST_F(SimSystemTest, ErrorTextsAreTheSystemsEnglishTexts) {
  EXPECT_EQ(sys().ErrorText(2), "The system cannot find the file specified.");
  EXPECT_EQ(sys().ErrorText(183), "Cannot create a file when that file already exists.");
  EXPECT_EQ(sys().ErrorText(1722), "The RPC server is unavailable.");
  EXPECT_EQ(sys().ErrorText(1805), "The environment specified is invalid.");
  EXPECT_EQ(sys().ErrorText(3001), "The specified printer driver is currently in use.");
  // A code without a known text gives an empty string.
  EXPECT_EQ(sys().ErrorText(0xDEADu), "");
  // Every number the program names has its text.
  for (uint32_t code : {kOk,
                        kErrorInvalidFunction,
                        kErrorFileNotFound,
                        kErrorPathNotFound,
                        kErrorAccessDenied,
                        kErrorInvalidHandle,
                        kErrorNotEnoughMemory,
                        kErrorBadFormat,
                        kErrorInvalidData,
                        kErrorWriteProtect,
                        kErrorSharingViolation,
                        kErrorHandleEof,
                        kErrorNotSupported,
                        kErrorFileExists,
                        kErrorInvalidParameter,
                        kErrorInsufficientBuffer,
                        kErrorInvalidName,
                        kErrorProcNotFound,
                        kErrorDirNotEmpty,
                        kErrorAlreadyExists,
                        kErrorEnvVarNotFound,
                        kErrorMoreData,
                        kErrorNoMoreItems,
                        kErrorNotAllAssigned,
                        kErrorNoSuchPrivilege,
                        kErrorPrivilegeNotHeld,
                        kErrorResourceDataNotFound,
                        kErrorResourceTypeNotFound,
                        kErrorResourceNameNotFound,
                        kErrorServiceDoesNotExist,
                        kErrorServiceNotActive,
                        kErrorServiceAlreadyRunning,
                        kErrorUnknownPort,
                        kErrorUnknownPrinterDriver,
                        kErrorUnknownPrintProcessor,
                        kErrorInvalidPrinterName,
                        kErrorPrinterAlreadyExists,
                        kErrorInvalidEnvironment,
                        kRpcServerUnavailable,
                        kErrorPrinterDriverInUse}) {
    std::string t = sys().ErrorText(code);
    EXPECT_FALSE(t.empty()) << code;
    // Each listed code's text is a single line ending with a full stop.
    EXPECT_TRUE(!t.empty() && t.back() == '.' && t.find('\n') == std::string::npos) << code;
  }
}

TEST_F(SimSystemTest, ArchitectureFactsFollowTheMachine) {
  struct Case {
    uint16_t native;
    uint16_t process;
    bool has2;
    bool has1;
    bool ok2;
    uint16_t process2;
    bool ok1;
    bool wow64;
  };
  // WOW64 holds only for an i386 process on a non-i386 machine. In every other case
  // IsWow64Process2 reports the process as unknown, including x64 emulated on ARM64. When an
  // export is missing, that call returns false and its output is not checked.
  const Case cases[] = {
      {kMachineAmd64, kMachineI386, true, true, true, kMachineI386, true, true},
      {kMachineI386, kMachineI386, true, true, true, kMachineUnknown, true, false},
      {kMachineArm64, kMachineI386, true, true, true, kMachineI386, true, true},
      {kMachineArm64, kMachineAmd64, true, true, true, kMachineUnknown, true, false},  // emulated, not WOW64
      {kMachineAmd64, kMachineI386, false, true, false, 0, true, true},
      {kMachineI386, kMachineI386, false, false, false, 0, false, false},
  };
  for (const auto& c : cases) {
    {
      auto lock = machine.Lock();
      auto& os = machine.State().os;
      os.nativeMachine = c.native;
      os.processMachine = c.process;
      os.hasIsWow64Process2 = c.has2;
      os.hasIsWow64Process = c.has1;
    }
    Wow64Machines m;
    EXPECT_EQ(sys().IsWow64Process2(m), c.ok2);
    if (c.ok2) {
      EXPECT_EQ(m.process, c.process2);
      EXPECT_EQ(m.native, c.native);
    }
    // Set to the opposite of the expected value, so a pass shows the call actually wrote it.
    bool wow64 = !c.wow64;
    EXPECT_EQ(sys().IsWow64Process(wow64), c.ok1);
    if (c.ok1) {
      EXPECT_EQ(wow64, c.wow64);
    }
    // kernel32 exports follow the same facts.
    ModuleHandle k = sys().LoadModule("KERNEL32");
    ASSERT_NE(k, 0u);
    EXPECT_EQ(sys().HasExport(k, "IsWow64Process2"), c.has2);
  }
}

TEST_F(SimSystemTest, VersionChecksCompareMajorMinorAndServicePackInOrder) {
  {
    auto lock = machine.Lock();
    // Build 7601 is confirmed by TrueVersion. The checks treat the fourth value as service pack 1:
    // major and then minor decide first, so 5.2 SP3 passes while 6.1 SP2 does not.
    machine.State().os.version = {6, 1, 7601, 1, 0};
  }
  EXPECT_EQ(sys().TrueVersion().build, 7601u);
  EXPECT_TRUE(sys().VersionAtLeast(6, 0, 0));
  EXPECT_TRUE(sys().VersionAtLeast(6, 1, 1));
  EXPECT_TRUE(sys().VersionAtLeast(5, 2, 3));
  EXPECT_FALSE(sys().VersionAtLeast(6, 1, 2));
  EXPECT_FALSE(sys().VersionAtLeast(6, 2, 0));
  EXPECT_FALSE(sys().VersionAtLeast(10, 0, 0));
}

TEST_F(SimSystemTest, PrivilegesLanguageAndStartUpServices) {
  // A held privilege enables and returns 0, an unknown name gives no-such-privilege, and a known
  // but unheld one gives not-all-assigned.
  EXPECT_EQ(sys().EnablePrivilege("SeLoadDriverPrivilege"), 0u);
  EXPECT_EQ(sys().EnablePrivilege("SeBogusPrivilege"), kErrorNoSuchPrivilege);
  EXPECT_EQ(sys().EnablePrivilege("SeTcbPrivilege"), kErrorNotAllAssigned);  // known, not held

  EXPECT_EQ(sys().UserDefaultUILanguage(), 0x0409);
  // SetThreadUILanguage returns the language it set, and 0 returns the user default 0x0409.
  EXPECT_EQ(sys().SetThreadUILanguage(0x0804), 0x0804);
  EXPECT_EQ(sys().SetThreadUILanguage(0), 0x0409);

  EXPECT_TRUE(sys().InitializeCom());
  EXPECT_TRUE(sys().InitializeOle());
  EXPECT_EQ(sys().StartWinsock(), 0u);
  {
    auto lock = machine.Lock();
    auto& f = machine.State().failures;
    // These failure settings make COM and OLE initialisation fail and make Winsock start return
    // the configured code.
    f.com = true;
    f.ole = true;
    f.winsockStart = 10092;
  }
  EXPECT_FALSE(sys().InitializeCom());
  EXPECT_FALSE(sys().InitializeOle());
  EXPECT_EQ(sys().StartWinsock(), 10092u);
}

TEST_F(SimSystemTest, ModulesLoadByFileNameIgnoringCase) {
  ModuleHandle spool = sys().LoadModule("winspool.DRV");
  ASSERT_NE(spool, 0u);
  // A module is found by file name without regard to case or folder, so the full path returns the
  // same handle. Export names, however, must match exactly.
  EXPECT_EQ(sys().LoadModule("C:\\Windows\\System32\\WinSpool.drv"), spool);
  EXPECT_TRUE(sys().HasExport(spool, "DeletePrinterDriverPackageW"));
  EXPECT_FALSE(sys().HasExport(spool, "deleteprinterdriverpackagew"));  // export names are exact
  ModuleHandle setup = sys().LoadModule("setupapi");                    // ".dll" is added
  EXPECT_NE(setup, 0u);
  EXPECT_NE(setup, spool);
  EXPECT_NE(sys().LoadModule("Cfgmgr32.dll"), 0u);
  ModuleHandle bt = sys().LoadModule("bthprops.cpl");
  ASSERT_NE(bt, 0u);
  EXPECT_TRUE(sys().HasExport(bt, "BluetoothAuthenticateDeviceEx"));
  EXPECT_EQ(sys().LoadModule("nosuch.dll"), 0u);

  // Loading is counted: after two loads, one free keeps the exports and the second free removes
  // them.
  sys().FreeModule(spool);
  EXPECT_TRUE(sys().HasExport(spool, "EnumPortsW"));  // loaded twice, freed once
  sys().FreeModule(spool);
  EXPECT_FALSE(sys().HasExport(spool, "EnumPortsW"));
}

TEST_F(SimSystemTest, TheMachineServesSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads each run 100 iterations of registry writes, a mutex created and dropped, and
    // one debug line. The totals are 100 values per key and 400 lines.
    threads.emplace_back([this, t] {
      auto& reg = *ports.registry;
      for (int i = 0; i < 100; ++i) {
        std::string key = "Software\\T" + std::to_string(t);
        reg.CreateKey(RegRoot::CurrentUser, key);
        reg.SetValue(RegRoot::CurrentUser, key, "v" + std::to_string(i), RegValue::Dword(static_cast<uint32_t>(i)));
        bool existed = false;
        uint32_t err = 0;
        auto m = sys().CreateNamedMutex("shared", existed, err);
        sys().DebugOutput("x");
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    std::vector<std::string> names;
    ASSERT_EQ(ports.registry->EnumValueNames(RegRoot::CurrentUser, "Software\\T" + std::to_string(t), names), 0u);
    EXPECT_EQ(names.size(), 100u);
  }
  EXPECT_EQ(machine.DebugOutput().size(), 400u);
  auto lock = machine.Lock();
  // Each iteration's mutex handle is destroyed when the iteration ends, so no mutex handle remains
  // in the session.
  EXPECT_EQ(machine.State().session.handles.Count(HandleKind::Mutex), 0u);
}

}  // namespace
}  // namespace velmora::sim::testing
