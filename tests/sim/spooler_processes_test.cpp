// The simulated spooler's answers and child processes run as registered tools.
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

// Gives the spooler tests direct access to the machine's spooler port.
class SimSpoolerTest : public SimTest {
 protected:
  Spooler& spooler() { return *ports.spooler; }
};

TEST_F(SimSpoolerTest, CleanMachineHasTheLocalPortsAndNoPrinters) {
  std::vector<PrinterInfo2> printers;
  ASSERT_EQ(spooler().EnumLocalPrinters(printers), 0u);
  EXPECT_TRUE(printers.empty());
  std::vector<PortInfo2> list;
  ASSERT_EQ(spooler().EnumPorts(list), 0u);
  std::vector<std::string> names;
  for (const auto& p : list) {
    names.push_back(p.portName);
    EXPECT_EQ(p.monitorName, "Local Port");
  }
  // Only checks that these ports are present; further ports in the list are allowed.
  for (const char* port :
       {"COM1:", "COM2:", "COM3:", "COM4:", "FILE:", "LPT1:", "LPT2:", "LPT3:", "PORTPROMPT:", "nul:"})
    EXPECT_NE(std::find(names.begin(), names.end(), port), names.end()) << port;
}

TEST_F(SimSpoolerTest, DriverDirectoryPerEnvironment) {
  struct Case {
    const char* environment;
    uint32_t error;
    const char* path;
  };
  // An empty environment means the calling process's own, which is 32-bit here (W32X86). "windows
  // nt X86" shows that environment names are matched without regard to case.
  const Case cases[] = {
      {"", 0, "C:\\Windows\\system32\\spool\\DRIVERS\\W32X86"},  // the 32-bit program's own
      {"Windows x64", 0, "C:\\Windows\\system32\\spool\\DRIVERS\\x64"},
      {"windows nt X86", 0, "C:\\Windows\\system32\\spool\\DRIVERS\\W32X86"},
      {"Windows ARM64", 0, "C:\\Windows\\system32\\spool\\DRIVERS\\ARM64"},
      {"Windows 11", kErrorInvalidEnvironment, ""},
  };
  for (const auto& c : cases) {
    std::string path;
    EXPECT_EQ(spooler().GetPrinterDriverDirectory(c.environment, path), c.error) << c.environment;
    EXPECT_EQ(path, c.path) << c.environment;
  }
  auto lock = machine.Lock();
  // Switching the process to AMD64 changes what the empty environment resolves to, as the
  // following x64 path shows.
  machine.State().os.processMachine = kMachineAmd64;  // a 64-bit build of the program
  std::string path;
  ASSERT_EQ(spooler().GetPrinterDriverDirectory("", path), 0u);
  EXPECT_EQ(path, "C:\\Windows\\system32\\spool\\DRIVERS\\x64");
}

TEST_F(SimSpoolerTest, EveryCallFailsWith1722WhileTheSpoolerIsNotRunning) {
  // State 0 stands for "no spooler service at all" and comes last, because clearing the services
  // leaves nothing for FindService in a later iteration. Each state is set in an inner scope, so
  // the lock is released before the spooler calls.
  for (uint32_t state : std::vector<uint32_t>{kServiceStopped, kServiceStartPending, kServicePaused, 0u}) {
    {
      auto lock = machine.Lock();
      if (state) {
        machine.State().FindService("Spooler")->state = state;
      } else {
        machine.State().services.clear();  // no spooler service at all
      }
    }
    std::vector<PrinterInfo2> printers;
    std::vector<PortInfo2> list;
    std::string path;
    EXPECT_EQ(spooler().EnumLocalPrinters(printers), kRpcServerUnavailable);
    EXPECT_EQ(spooler().EnumPorts(list), kRpcServerUnavailable);
    // The call does not reach the spooler, so even an unknown environment gives 1722.
    EXPECT_EQ(spooler().GetPrinterDriverDirectory("Bogus", path), kRpcServerUnavailable);
  }
}

class SimProcessesTest : public SimTest {
 protected:
  ProcessOutcome Run(const std::string& line) { return ports.processes->RunHiddenAndWait(line, nullptr); }
};

TEST_F(SimProcessesTest, RegisteredToolsRunAgainstTheMachine) {
  std::vector<ToolCall> calls;
  // Registered as "DevCon.exe" but run as "devcon.exe", so tool names match without regard to
  // case. The tool gets the parsed call and the machine, may change the machine through its ports,
  // and its return value becomes the exit code.
  machine.RegisterTool("DevCon.exe", [&](const ToolCall& call, Machine& m) -> uint32_t {
    calls.push_back(call);
    auto p = m.Ports();
    p.registry->CreateKey(RegRoot::LocalMachine, "SOFTWARE\\RanByTool");
    return 7;
  });
  // The quoted argument containing a space arrives as one argument without quotes, and "&" is kept
  // as an ordinary character.
  ProcessOutcome o = Run("devcon.exe install \"C:\\pkg\\a b.inf\" USB\\VID_1FC9&PID_2016");
  EXPECT_TRUE(o.ran);
  EXPECT_EQ(o.exitCode, 7u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, "devcon.exe");
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"install", "C:\\pkg\\a b.inf", "USB\\VID_1FC9&PID_2016"}));
  std::vector<std::string> keys;
  EXPECT_EQ(ports.registry->EnumSubKeys(RegRoot::LocalMachine, "SOFTWARE\\RanByTool", keys), 0u);

  o = Run("DEVCON -r");  // ".exe" is added to a name without extension
  EXPECT_TRUE(o.ran);
  EXPECT_EQ(calls.back().args, std::vector<std::string>{"-r"});
}

TEST_F(SimProcessesTest, AnythingElseFailsAsAMissingFile) {
  machine.RegisterTool("devcon.exe", [](const ToolCall&, Machine&) -> uint32_t { return 0; });
  struct Case {
    const char* line;
    uint32_t error;
  };
  // Unregistered names give file-not-found, a folder that does not exist gives path-not-found, and
  // an empty line also gives path-not-found.
  const Case cases[] = {
      {"notepad.exe x", kErrorFileNotFound},
      {"\"C:\\Program Files\\Other\\devcon2.exe\"", kErrorFileNotFound},
      {"C:\\Nowhere\\x\\devcon.exe", kErrorPathNotFound},
      {"", kErrorPathNotFound},
  };
  for (const auto& c : cases) {
    ProcessOutcome o = Run(c.line);
    EXPECT_FALSE(o.ran) << c.line;
    EXPECT_EQ(o.error, c.error) << c.line;
  }
  ASSERT_EQ(ports.files->CreateFolder("C:\\Work"), 0u);
  // A full path runs the registered tool only when a file exists there.
  EXPECT_EQ(Run("\"C:\\Work\\devcon.exe\" install").error, kErrorFileNotFound);  // the tool's file is not there
  // The file is written with a different case in both folder and name, and the later runs still
  // find it, so path matching ignores case.
  Write("C:\\work\\DEVCON.EXE", "MZ");
  EXPECT_TRUE(Run("\"C:\\Work\\devcon.exe\" install").ran);
  // The unquoted path without an extension also runs, because ".exe" is added.
  EXPECT_TRUE(Run("C:\\Work\\devcon install").ran);
  // Once the tool is unregistered, using the upper-case name, the file on disk is no longer enough
  // to run it.
  machine.UnregisterTool("DEVCON.EXE");
  EXPECT_EQ(Run("\"C:\\Work\\devcon.exe\" install").error, kErrorFileNotFound);
}

}  // namespace
}  // namespace velmora::sim::testing
