// The shared helpers: architecture, folders, child processes, unique names.
#include <gtest/gtest.h>

#include "app/helpers.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "test_machine.h"

namespace velmora::app {
namespace {

using testing::TestMachine;

// Each test gets its own simulated machine. State() reaches its mutable state, which the tests
// change only while holding the machine's lock.
class HelpersTest : public ::testing::Test {
 protected:
  sim::MachineState& State() { return tm.machine().State(); }
  TestMachine tm;
};

// The x64 answer depends on the native machine and on which Wow64 query functions exist. Without
// IsWow64Process2, IsWow64Process still finds x64. With neither function, even an AMD64 machine
// gets the x86 answers. ARM64 is not x64 but has its own folder and environment.
TEST_F(HelpersTest, Architecture) {
  const struct {
    const char* what;
    uint16_t native;
    uint16_t process;
    bool hasWow64Process2;
    bool hasWow64Process;
    bool x64;
    const char* folder;
    const char* environment;
  } cases[] = {
      {"32-bit program on x64", platform::kMachineAmd64, platform::kMachineI386, true, true, true, "amd64", "Windows x64"},
      {"64-bit program on x64", platform::kMachineAmd64, platform::kMachineAmd64, true, true, true, "amd64", "Windows x64"},
      {"ARM64", platform::kMachineArm64, platform::kMachineI386, true, true, false, "arm64", "Windows ARM64"},
      {"32-bit system", platform::kMachineI386, platform::kMachineI386, true, true, false, "i386", "Windows NT x86"},
      {"x64 without IsWow64Process2", platform::kMachineAmd64, platform::kMachineI386, false, true, true, "amd64",
       "Windows x64"},
      {"x86 without IsWow64Process2", platform::kMachineI386, platform::kMachineI386, false, true, false, "i386",
       "Windows NT x86"},
      {"neither function", platform::kMachineAmd64, platform::kMachineI386, false, false, false, "i386",
       "Windows NT x86"},
  };
  // Every row sets all four OS fields, so no row depends on the one before it on the shared
  // machine.
  for (const auto& c : cases) {
    {
      // The scope releases the lock before the helpers read the state.
      auto lock = tm.machine().Lock();
      State().os.nativeMachine = c.native;
      State().os.processMachine = c.process;
      State().os.hasIsWow64Process2 = c.hasWow64Process2;
      State().os.hasIsWow64Process = c.hasWow64Process;
    }
    EXPECT_EQ(IsX64System(), c.x64) << c.what;
    EXPECT_EQ(GetArchitectureFolder(), c.folder) << c.what;
    EXPECT_EQ(GetPrintEnvironment(), c.environment) << c.what;
  }
}

// From Vista on, the work folder is Velmora under local app data. It is returned in its short form
// (ADMINI~1) with a trailing backslash, and it is created.
TEST_F(HelpersTest, VersionAndWorkFolder) {
  {
    auto lock = tm.machine().Lock();
    State().user.localAppData = "C:\\Users\\Administrator\\AppData\\Local";
  }
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolderTree("C:\\Users\\Administrator\\AppData\\Local"), platform::kOk);
  EXPECT_TRUE(IsVistaOrLater());
  std::string work = GetWorkFolder();
  EXPECT_EQ(work, "C:\\Users\\ADMINI~1\\AppData\\Local\\Velmora\\");
  bool isFolder = false;
  EXPECT_TRUE(files.Exists(work, &isFolder) && isFolder);

  // Before Vista: the program files folder, not created.
  {
    auto lock = tm.machine().Lock();
    // These version fields count as before Vista, as the next check confirms.
    State().os.version = {5, 1, 2600, 3, 0};
  }
  EXPECT_FALSE(IsVistaOrLater());
  std::string programFiles;
  ASSERT_EQ(files.ProgramFilesFolder(programFiles), platform::kOk);
  const std::string before = "C:\\Program Files\\Velmora";
  {
    auto lock = tm.machine().Lock();
    State().program.programFiles = "C:\\Program Files";
  }
  // Before Vista the work folder is Velmora under program files, still with a trailing backslash.
  EXPECT_EQ(GetWorkFolder(), before + "\\");
  EXPECT_FALSE(files.Exists(before));  // not created here
  {
    auto lock = tm.machine().Lock();
    // When the program-files lookup fails, the work folder comes back empty and one error box
    // names the failing call.
    State().failures.programFiles = platform::kErrorAccessDenied;
  }
  EXPECT_EQ(GetWorkFolder(), "");
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|SHGetSpecialFolderPath failed"});
}

// The driver directory follows the native machine, x64 on AMD64 and W32X86 on i386, and ends with
// a backslash.
TEST_F(HelpersTest, DriverDirectory) {
  EXPECT_EQ(GetDriverDirectory(), "C:\\Windows\\system32\\spool\\DRIVERS\\x64\\");
  {
    auto lock = tm.machine().Lock();
    State().os.nativeMachine = platform::kMachineI386;
  }
  EXPECT_EQ(GetDriverDirectory(), "C:\\Windows\\system32\\spool\\DRIVERS\\W32X86\\");
  // A successful lookup shows no message box.
  EXPECT_TRUE(tm.machine().MessageBoxes().empty());
  {
    auto lock = tm.machine().Lock();
    // With the spooler stopped the lookup fails: the result is empty and one error box is shown.
    State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  EXPECT_EQ(GetDriverDirectory(), "");
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|GetPrinterDriverDirectory failed"});
}

// Printer names get "(n)" and port names get "_n", with names compared without regard to case
// while the base keeps its own case. "B" and "b(1)" exist, so both "B" and "b" get "(2)".
// "Other(1)" is free, since only "Other" exists. "P" and "p_1" exist, so "P" gets "P_2". "COM1:"
// already exists on a clean machine.
TEST_F(HelpersTest, UniqueNames) {
  {
    auto lock = tm.machine().Lock();
    auto& sp = State().spooler;
    for (const char* name : {"B", "b(1)", "Other"}) {
      sim::SimPrinter p;
      p.info.printerName = name;
      p.info.portName = "USB001";
      p.info.driverName = "D";
      sp.printers.push_back(p);
    }
    for (const char* name : {"P", "p_1", "IP_10.0.0.1"}) {
      platform::PortInfo2 port;
      port.portName = name;
      port.monitorName = "Local Port";
      sp.ports.push_back(port);
    }
  }
  EXPECT_EQ(MakeUniquePrinterName("B"), "B(2)");
  EXPECT_EQ(MakeUniquePrinterName("b"), "b(2)");
  EXPECT_EQ(MakeUniquePrinterName("New"), "New");
  EXPECT_EQ(MakeUniquePrinterName("Other(1)"), "Other(1)");
  EXPECT_EQ(MakeUniquePortName("P"), "P_2");
  EXPECT_EQ(MakeUniquePortName("IP_10.0.0.1"), "IP_10.0.0.1_1");
  EXPECT_EQ(MakeUniquePortName("COM1:"), "COM1:_1");  // a port of a clean machine
  EXPECT_EQ(MakeUniquePortName("Q"), "Q");
  // When the spooler cannot list, the base comes back unchanged.
  {
    auto lock = tm.machine().Lock();
    State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  EXPECT_EQ(MakeUniquePrinterName("B"), "B");
  EXPECT_EQ(MakeUniquePortName("P"), "P");
}

// Files and nested folders go, but the folder itself stays. The path is given without a trailing
// backslash, and a missing folder is passed later; neither may fail.
TEST_F(HelpersTest, DeleteFolderContentsKeepsTheFolder) {
  platform::Files& files = *platform::Current().files;
  const std::string base = "C:\\Work\\Drivers\\Velmora";
  ASSERT_EQ(files.CreateFolderTree(base + "\\amd64\\deep\\er"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, base + "\\a.inf", "x", 1), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, base + "\\amd64\\deep\\b.dll", "y", 1), platform::kOk);
  DeleteFolderContents(base);  // without the trailing backslash
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(files.ListFolder(base, entries), platform::kOk);
  // Even an empty folder still lists its "." and ".." entries, so only those may remain.
  for (const auto& e : entries) EXPECT_TRUE(e.name == "." || e.name == "..") << e.name;
  DeleteFolderContents("C:\\Does\\Not\\Exist\\");  // failures are ignored
}

// A missing program yields ran false and file-not-found. A registered tool still needs its program
// file on disk; before the folder exists, the error is path-not-found.
TEST_F(HelpersTest, RunProcessAndWait) {
  RunResult missing = RunProcessAndWait("C:\\Nowhere\\tool.exe /x");
  EXPECT_FALSE(missing.ran);
  EXPECT_EQ(missing.error, platform::kErrorFileNotFound);

  std::vector<std::string> seen;
  tm.machine().RegisterTool("devcon64.exe", [&seen](const sim::ToolCall& call, sim::Machine&) {
    seen = call.args;
    // The runner must return this 3 as the exit code.
    return 3u;
  });
  // A registered tool runs only where its program file is.
  EXPECT_EQ(RunProcessAndWait("\"C:\\Work dir\\devcon64.exe\" rescan").error, platform::kErrorPathNotFound);
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolder("C:\\Work dir"), platform::kOk);
  ASSERT_EQ(platform::WriteWholeFile(files, "C:\\Work dir\\devcon64.exe", "MZ", 2), platform::kOk);
  // The quoted program path containing a space is split off, and "a b" reaches the tool as one
  // argument without its quotes.
  RunResult ran = RunProcessAndWait("\"C:\\Work dir\\devcon64.exe\" rescan \"a b\"");
  EXPECT_TRUE(ran.ran);
  EXPECT_EQ(ran.exitCode, 3u);
  EXPECT_EQ(seen, (std::vector<std::string>{"rescan", "a b"}));
}

// Enabling succeeds while the user holds privileges and fails once the list is cleared, so the
// result shows whether the privilege was really enabled.
TEST_F(HelpersTest, LoadDriverPrivilege) {
  EXPECT_TRUE(EnableLoadDriverPrivilege());
  {
    auto lock = tm.machine().Lock();
    State().user.privileges.clear();
  }
  EXPECT_FALSE(EnableLoadDriverPrivilege());
}

}  // namespace
}  // namespace velmora::app
