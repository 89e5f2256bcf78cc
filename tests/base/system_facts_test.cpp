// The system-fact helpers: architecture, folders, unique names.
#include <gtest/gtest.h>

#include "base/system_facts.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::base {
namespace {

using testing::TestMachine;

class SystemFactsTest : public ::testing::Test {
 protected:
  // Every write to this state below is made inside a block that holds the machine lock, and the
  // block ends before the helper under test is called.
  sim::MachineState& State() { return tm.machine().State(); }
  TestMachine tm;
};

TEST_F(SystemFactsTest, Architecture) {
  // Each row sets the native and process machine types and whether either Wow64 query exists, then
  // gives the expected x64 answer, driver folder and print environment.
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
  // The rows show the rules. Without either query the system counts as x86 even when it is
  // natively amd64. ARM64 is not x64 but still gets its own "arm64" folder.
  for (const auto& c : cases) {
    {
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

TEST_F(SystemFactsTest, VersionAndWorkFolder) {
  {
    auto lock = tm.machine().Lock();
    State().user.localAppData = "C:\\Users\\Administrator\\AppData\\Local";
  }
  platform::Files& files = *platform::Current().files;
  ASSERT_EQ(files.CreateFolderTree("C:\\Users\\Administrator\\AppData\\Local"), platform::kOk);
  EXPECT_TRUE(IsVistaOrLater());
  std::string work = GetWorkFolder();
  // On Vista and later the work folder is local application data plus "Velmora\". It comes back in
  // short form (ADMINI~1) with a trailing backslash, and it is created.
  EXPECT_EQ(work, "C:\\Users\\ADMINI~1\\AppData\\Local\\Velmora\\");
  bool isFolder = false;
  EXPECT_TRUE(files.Exists(work, &isFolder) && isFolder);

  // Before Vista: the program files folder, not created.
  {
    auto lock = tm.machine().Lock();
    // This version (major 5, minor 1) makes IsVistaOrLater false, so the work folder switches to
    // the program files folder.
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
  // Before Vista the folder is the program files folder plus "\Velmora\", and it is only returned,
  // never created.
  EXPECT_EQ(GetWorkFolder(), before + "\\");
  EXPECT_FALSE(files.Exists(before));  // not created here
  {
    auto lock = tm.machine().Lock();
    // When the program files look-up fails, the result is an empty string and exactly one message
    // box, naming the failed call.
    State().failures.programFiles = platform::kErrorAccessDenied;
  }
  EXPECT_EQ(GetWorkFolder(), "");
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|SHGetSpecialFolderPath failed"});
}

// On Vista and later a failed look-up of the local application data folder is a
// failure too, never a folder on the root of the current drive.
TEST_F(SystemFactsTest, WorkFolderWithoutLocalApplicationData) {
  {
    auto lock = tm.machine().Lock();
    State().failures.localAppData = platform::kErrorAccessDenied;
  }
  // An empty result and a single message box, as before Vista. Neither a drive-root path nor a
  // current-drive path is created.
  EXPECT_EQ(GetWorkFolder(), "");
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|SHGetFolderPath failed"});
  EXPECT_FALSE(platform::Current().files->Exists("C:\\Velmora"));
  EXPECT_FALSE(platform::Current().files->Exists("\\Velmora"));
}

TEST_F(SystemFactsTest, DriverDirectory) {
  // The driver folder follows the native machine: amd64 gives x64 and i386 gives W32X86. Neither
  // case shows a message box.
  EXPECT_EQ(GetDriverDirectory(), "C:\\Windows\\system32\\spool\\DRIVERS\\x64\\");
  {
    auto lock = tm.machine().Lock();
    State().os.nativeMachine = platform::kMachineI386;
  }
  EXPECT_EQ(GetDriverDirectory(), "C:\\Windows\\system32\\spool\\DRIVERS\\W32X86\\");
  EXPECT_TRUE(tm.machine().MessageBoxes().empty());
  {
    auto lock = tm.machine().Lock();
    State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  // With the spooler stopped the query fails, so the result is empty and one message box is
  // recorded.
  EXPECT_EQ(GetDriverDirectory(), "");
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|GetPrinterDriverDirectory failed"});
}

// Names are compared without case. For "B", "B" is taken and "B(1)" collides with "b(1)", so the
// counter reaches 2. For ports, "P_1" collides with "p_1", giving "P_2". A free name, such as
// "Other(1)", comes back as it is.
TEST_F(SystemFactsTest, UniqueNames) {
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
  // COM1: exists among the ports of a machine with nothing added, so even this base gets the "_1"
  // suffix.
  EXPECT_EQ(MakeUniquePortName("COM1:"), "COM1:_1");  // a port of a clean machine
  EXPECT_EQ(MakeUniquePortName("Q"), "Q");
  // When the spooler cannot list, the base comes back unchanged.
  {
    auto lock = tm.machine().Lock();
    State().FindService("Spooler")->state = sim::kServiceStopped;
  }
  // A listing failure is not reported: the base is returned as if it were free.
  EXPECT_EQ(MakeUniquePrinterName("B"), "B");
  EXPECT_EQ(MakeUniquePortName("P"), "P");
}

}  // namespace
}  // namespace velmora::base
