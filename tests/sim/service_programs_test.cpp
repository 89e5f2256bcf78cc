// A service starts only when the manager finds its program on the drives, the command
// line read as the manager reads it (quoted or not, with arguments; a driver's image
// path relative to the Windows folder).
#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

class SimServiceProgramsTest : public SimTest {
 protected:
  // StartService's answer for a stopped service with that command line.
  uint32_t StartWith(const std::string& binaryPath, uint32_t type = kServiceWin32OwnProcess) {
    {
      auto lock = machine.Lock();
      MachineState& s = machine.State();
      std::erase_if(s.services, [](const SimService& x) { return x.name == "Probe"; });
      SimService probe;
      probe.name = probe.displayName = "Probe";
      probe.binaryPath = binaryPath;
      probe.serviceType = type;
      s.services.push_back(probe);
    }
    Services& sc = *ports.services;
    ServiceHandle manager = 0, service = 0;
    EXPECT_EQ(sc.OpenManager(kScManagerConnect, manager), kOk);
    EXPECT_EQ(sc.Open(manager, "Probe", kServiceStart | kServiceQueryStatus, service), kOk);
    uint32_t rc = sc.Start(service);
    ServiceStatus status;
    EXPECT_EQ(sc.QueryStatus(service, status), kOk);
    EXPECT_EQ(status.currentState, rc == kOk ? kServiceStateRunning : kServiceStateStopped) << binaryPath;
    sc.Close(service);
    sc.Close(manager);
    return rc;
  }
};

TEST_F(SimServiceProgramsTest, TheProgramMustBeOnTheDrives) {
  ASSERT_EQ(ports.files->CreateFolderTree("C:\\Program Files\\Velmora Svc"), kOk);
  Write("C:\\Program Files\\Velmora Svc\\svc.exe", "MZ");
  ASSERT_EQ(ports.files->CreateFolder("C:\\Tools"), kOk);
  Write("C:\\Tools\\run.exe", "MZ");
  // The 32-bit program reaches the real System32 as Sysnative (WOW64 redirects System32).
  ASSERT_EQ(ports.files->CreateFolderTree("C:\\Windows\\Sysnative\\drivers"), kOk);
  Write("C:\\Windows\\Sysnative\\drivers\\velmora.sys", "MZ");
  struct Case {
    const char* binaryPath;
    uint32_t type;
    uint32_t error;
  };
  const uint32_t program = kServiceWin32OwnProcess;
  const Case cases[] = {
      {"\"C:\\Program Files\\Velmora Svc\\svc.exe\"", program, kOk},
      {"\"C:\\Program Files\\Velmora Svc\\svc.exe\" -service \"a b\"", program, kOk},
      {"\"C:\\Program Files\\Velmora Svc\\svc\"", program, kOk},  // ".exe" added
      {"\"C:\\Program Files\\Velmora Svc\\other.exe\"", program, kErrorFileNotFound},
      {"\"C:\\Nowhere\\svc.exe\"", program, kErrorFileNotFound},
      // Unquoted: the shortest prefix ending at a blank that names a file.
      {"C:\\Program Files\\Velmora Svc\\svc.exe -k", program, kOk},
      {"C:\\Tools\\run.exe /service", program, kOk},
      {"C:\\Tools\\run /service", program, kOk},
      {"C:\\Tools\\walk.exe /service", program, kErrorFileNotFound},
      {"  C:\\Tools\\run.exe", program, kOk},
      {"", program, kErrorFileNotFound},
      // The clean machine's own programs, found in the system folders.
      {"C:\\Windows\\System32\\spoolsv.exe", program, kOk},
      {"sc.exe", program, kOk},
      // Drivers: the image path as the manager reads it.
      {"\\SystemRoot\\System32\\drivers\\velmora.sys", kServiceKernelDriver, kOk},
      {"System32\\drivers\\velmora.sys", kServiceKernelDriver, kOk},
      {"\\??\\C:\\Windows\\System32\\drivers\\velmora.sys", kServiceKernelDriver, kOk},
      {"System32\\drivers\\missing.sys", kServiceKernelDriver, kErrorFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(StartWith(c.binaryPath, c.type), c.error) << c.binaryPath;
  // "C:\Program.exe" wins over the longer path when it exists, as the manager tries it first.
  Write("C:\\Program.exe", "MZ");
  EXPECT_EQ(StartWith("C:\\Program Files\\Velmora Svc\\missing.exe"), kOk);
}

TEST_F(SimServiceProgramsTest, TheCleanMachinesSpoolerStartsFromItsProgram) {
  ServiceHandle manager = 0, spooler = 0;
  Services& sc = *ports.services;
  ASSERT_EQ(sc.OpenManager(kScManagerConnect, manager), kOk);
  ASSERT_EQ(sc.Open(manager, "Spooler", kServiceStart | kServiceStop, spooler), kOk);
  ServiceStatus status;
  ASSERT_EQ(sc.Stop(spooler, status), kOk);
  EXPECT_EQ(sc.Start(spooler), kOk);
  ASSERT_EQ(sc.Stop(spooler, status), kOk);
  // The 32-bit program reaches the real System32 through Sysnative (WOW64 redirects System32).
  ASSERT_EQ(ports.files->DeleteFile("C:\\Windows\\Sysnative\\spoolsv.exe"), kOk);
  EXPECT_EQ(sc.Start(spooler), kErrorFileNotFound);
  sc.Close(spooler);
  sc.Close(manager);
}

TEST_F(SimServiceProgramsTest, HandlesOfOneKindNeverPassForAnother) {
  // One table holds every handle; each call takes only its own kind.
  ModuleHandle module = ports.system->LoadModule("WinSpool.drv");
  ASSERT_NE(module, 0u);
  Services& sc = *ports.services;
  ServiceHandle manager = 0;
  ASSERT_EQ(sc.OpenManager(kScManagerConnect, manager), kOk);
  ServiceStatus status;
  EXPECT_EQ(sc.QueryStatus(manager, status), kErrorInvalidHandle);
  EXPECT_EQ(sc.Close(module), kErrorInvalidHandle);
  EXPECT_FALSE(ports.system->HasExport(manager, "EnumPortsW"));
  EXPECT_TRUE(ports.system->HasExport(module, "EnumPortsW"));
  uint32_t error = 0;
  auto file = ports.files->Open("C:\\Users\\Admin\\probe.txt", CreateDisposition::CreateAlways, error);
  ASSERT_TRUE(file);
  {
    auto lock = machine.Lock();
    const HandleTable& handles = machine.State().session.handles;
    EXPECT_EQ(handles.Count(HandleKind::Module), 1u);
    EXPECT_EQ(handles.Count(HandleKind::ServiceManager), 1u);
    EXPECT_EQ(handles.Count(HandleKind::File, "c:\\users\\admin\\probe.txt"), 1u);
  }
  file.reset();
  ports.system->FreeModule(module);
  EXPECT_EQ(sc.Close(manager), kOk);
  auto lock = machine.Lock();
  EXPECT_EQ(machine.State().session.handles.Count(HandleKind::File), 0u);
  EXPECT_EQ(machine.State().session.handles.Count(HandleKind::Module), 0u);
  EXPECT_EQ(machine.State().session.handles.Count(HandleKind::ServiceManager), 0u);
}

}  // namespace
}  // namespace velmora::sim::testing
