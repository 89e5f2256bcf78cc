// The simulated machine's service control manager: timed state changes on the
// machine's clock, the failure settings, deletion while handles are open or the
// service runs, the "sc" program, creation rules, rights, and the scenario format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "sim/sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

// Talks to the simulated service manager directly, with no engine code in between, through an
// all-access manager handle held for the whole test.
class SimServicesTest : public SimTest {
 protected:
  SimServicesTest() {
    machine.Clock().SetManual({2024, 5, 6, 10, 0, 0, 0});
    // This open is the first entry of ServiceManagerOpens, which the rights test below expects.
    EXPECT_EQ(services().OpenManager(kScManagerAllAccess, manager), kOk);
  }
  ~SimServicesTest() override { services().Close(manager); }

  Services& services() { return *ports.services; }

  // Edits a service under the machine's lock, adding it first when missing with its name as
  // display name; the pointer into the list is used before anything else is added.
  void Edit(const std::string& name, const std::function<void(SimService&)>& edit) {
    auto lock = machine.Lock();
    SimService* s = machine.State().FindService(name);
    if (!s) {
      SimService added;
      added.name = name;
      added.displayName = name;
      machine.State().services.push_back(added);
      s = &machine.State().services.back();
    }
    edit(*s);
  }

  ServiceHandle OpenAll(const std::string& name) {
    ServiceHandle h = 0;
    EXPECT_EQ(services().Open(manager, name, kServiceAllAccess, h), kOk) << name;
    return h;
  }

  uint32_t StateOf(ServiceHandle h) {
    ServiceStatus status;
    EXPECT_EQ(services().QueryStatus(h, status), kOk);
    return status.currentState;
  }

  // Opens with query rights and closes the handle at once, so the probe never keeps a marked
  // service alive; a failed open leaves h at 0 and nothing is closed.
  bool Exists(const std::string& name) {
    ServiceHandle h = 0;
    uint32_t rc = services().Open(manager, name, kServiceQueryStatus, h);
    if (h) services().Close(h);
    return rc == kOk;
  }

  // Returns the spooler's answer to a port listing, which tells whether the spooler service is
  // running.
  uint32_t SpoolerAnswer() {
    std::vector<PortInfo2> list;
    return ports.spooler->EnumPorts(list);
  }

  ServiceHandle manager = 0;
};

// Each change takes exactly its delay on the machine's clock: 2999 ms after the start the service
// is still pending and 1 ms later it runs; the stop does the same with 1500.
TEST_F(SimServicesTest, StartAndStopPassThroughTheirPendingStatesOnTheClock) {
  Edit("Spooler", [](SimService& s) {
    s.state = kServiceStopped;
    s.startDelayMs = 3000;
    s.stopDelayMs = 1500;
  });
  ServiceHandle h = OpenAll("Spooler");
  EXPECT_EQ(SpoolerAnswer(), kRpcServerUnavailable);
  ASSERT_EQ(services().Start(h), kOk);
  ServiceStatus status;
  ASSERT_EQ(services().QueryStatus(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateStartPending);
  // While starting, the wait hint is the whole start delay and no control is accepted.
  EXPECT_EQ(status.waitHint, 3000u);
  EXPECT_EQ(status.controlsAccepted, 0u);
  // While pending: no second start, no stop, and the spooler does not answer yet.
  EXPECT_EQ(services().Start(h), kErrorServiceAlreadyRunning);
  // The refused stop still fills status, with the pending state.
  EXPECT_EQ(services().Stop(h, status), kErrorServiceCannotAcceptControl);
  EXPECT_EQ(status.currentState, kServiceStateStartPending);
  EXPECT_EQ(SpoolerAnswer(), kRpcServerUnavailable);
  machine.Clock().Advance(2999);
  EXPECT_EQ(StateOf(h), kServiceStateStartPending);
  machine.Clock().Advance(1);
  // The spooler sees the change without the service being asked first.
  EXPECT_EQ(SpoolerAnswer(), kOk);
  ASSERT_EQ(services().QueryStatus(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateRunning);
  // Once running, the service accepts stop.
  EXPECT_EQ(status.controlsAccepted, kServiceAcceptStop);

  ASSERT_EQ(services().Stop(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateStopPending);
  EXPECT_EQ(SpoolerAnswer(), kRpcServerUnavailable);
  machine.Clock().Advance(1499);
  EXPECT_EQ(StateOf(h), kServiceStateStopPending);
  machine.Clock().Advance(1);
  EXPECT_EQ(StateOf(h), kServiceStateStopped);
  // Stopping a stopped service is an error but still reports the state.
  EXPECT_EQ(services().Stop(h, status), kErrorServiceNotActive);
  EXPECT_EQ(status.currentState, kServiceStateStopped);
  services().Close(h);
}

// Each failure setting is applied by editing the record directly, which changes the state at once
// without the clock.
TEST_F(SimServicesTest, FailureSettings) {
  ServiceStatus status;
  // A start that never ends.
  Edit("Spooler", [](SimService& s) {
    s.state = kServiceStopped;
    s.onStart = kOnStartHang;
  });
  ServiceHandle h = OpenAll("Spooler");
  ASSERT_EQ(services().Start(h), kOk);
  // A whole day on the clock: a hanging start has no time limit.
  machine.Clock().Advance(24ull * 3600 * 1000);
  EXPECT_EQ(StateOf(h), kServiceStateStartPending);

  // A stop that is refused: the service keeps running and does not offer stop.
  Edit("Spooler", [](SimService& s) {
    s.state = kServiceRunning;
    s.onStop = kOnStopRefuse;
  });
  ASSERT_EQ(services().QueryStatus(h, status), kOk);
  // A service that refuses stop does not list stop among its accepted controls.
  EXPECT_EQ(status.controlsAccepted, 0u);
  EXPECT_EQ(services().Stop(h, status), kErrorInvalidServiceControl);
  EXPECT_EQ(status.currentState, kServiceStateRunning);

  // A stop that never ends.
  Edit("Spooler", [](SimService& s) { s.onStop = kOnStopHang; });
  ASSERT_EQ(services().Stop(h, status), kOk);
  machine.Clock().Advance(3600 * 1000);
  EXPECT_EQ(StateOf(h), kServiceStateStopPending);
  // Stop pending counts as running for Start, which is why a restart after a hanging stop is
  // refused.
  EXPECT_EQ(services().Start(h), kErrorServiceAlreadyRunning);

  // A disabled service does not start.
  Edit("Spooler", [](SimService& s) {
    s.state = kServiceStopped;
    s.startType = kStartDisabled;
  });
  // A disabled start type refuses even a stopped service.
  EXPECT_EQ(services().Start(h), kErrorServiceDisabled);
  services().Close(h);
}

// Deleting marks the service; it stays openable and keeps its name until it is stopped and every
// handle on it is closed.
TEST_F(SimServicesTest, ADeletedServiceGoesWhenItIsStoppedAndItsLastHandleClosed) {
  Edit("VelmoraPrinterInstaller", [](SimService& s) {
    s.state = kServiceRunning;
    s.stopDelayMs = 500;
  });
  ServiceHandle first = OpenAll("VelmoraPrinterInstaller");
  ServiceHandle second = OpenAll("VelmoraPrinterInstaller");
  ASSERT_EQ(services().Delete(first), kOk);
  // A second Delete, through another handle, reports that the service is already marked.
  EXPECT_EQ(services().Delete(second), kErrorServiceMarkedForDelete);
  // Marked but still there: it opens, and its name is not free again.
  EXPECT_TRUE(Exists("VelmoraPrinterInstaller"));
  ServiceHandle created = 0;
  ServiceConfig config;
  config.binaryPath = "\"C:\\x\\svc.exe\"";
  config.startType = kServiceAutoStart;
  // The name stays taken while the marked service exists, so creating it again fails.
  EXPECT_EQ(services().Create(manager, "VelmoraPrinterInstaller", config, kServiceAllAccess, created),
            kErrorServiceMarkedForDelete);
  ServiceStatus status;
  ASSERT_EQ(services().Stop(first, status), kOk);
  machine.Clock().Advance(500);
  EXPECT_EQ(StateOf(first), kServiceStateStopped);
  // A marked service refuses to start even once stopped.
  EXPECT_EQ(services().Start(first), kErrorServiceMarkedForDelete);
  ASSERT_EQ(services().Close(first), kOk);
  EXPECT_EQ(StateOf(second), kServiceStateStopped);  // one handle still open
  ASSERT_EQ(services().Close(second), kOk);
  EXPECT_FALSE(Exists("VelmoraPrinterInstaller"));
  // The handle was already closed, so a second Close fails.
  EXPECT_EQ(services().Close(second), kErrorInvalidHandle);
  // Now the name is free.
  ASSERT_EQ(services().Create(manager, "VelmoraPrinterInstaller", config, kServiceAllAccess, created), kOk);
  services().Close(created);
}

// sc is run as a program through the process port; its exit code is compared, and a stopped
// service it deletes is gone at once.
TEST_F(SimServicesTest, TheScProgramDeletesServices) {
  struct Case {
    const char* commandLine;
    uint32_t exitCode;
    bool existsAfter;
  };
  const std::vector<Case> cases = {
      {"sc delete VelmoraPrinterInstaller", 0, false},
      {"sc delete VelmoraPrinterInstaller", kErrorServiceDoesNotExist, false},
      {"SC.EXE DELETE velmoraprinterinstaller", 0, false},  // names and the command ignore case
      {"sc", kErrorInvalidCommandLine, true},
      {"sc query VelmoraPrinterInstaller", kErrorInvalidCommandLine, true},
      {"sc delete", kErrorInvalidCommandLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Recreates the service, stopped, before every case except the one that needs it absent, since
    // earlier cases have deleted it.
    if (std::string(c.commandLine) != "sc delete VelmoraPrinterInstaller" || c.exitCode == 0)
      Edit("VelmoraPrinterInstaller", [](SimService& s) { s.state = kServiceStopped; });
    if (c.exitCode == kErrorServiceDoesNotExist) {
      auto lock = machine.Lock();
      auto& list = machine.State().services;
      // Removed directly from the list so sc finds no service and exits with
      // kErrorServiceDoesNotExist.
      std::erase_if(list, [](const SimService& s) { return s.name == "VelmoraPrinterInstaller"; });
    }
    ProcessOutcome outcome = ports.processes->RunHiddenAndWait(c.commandLine, nullptr);
    // ran is true whenever the program started, whatever its exit code.
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(Exists("VelmoraPrinterInstaller"), c.existsAfter);
  }
  // sc of a running service marks it; it goes when it stops.
  Edit("VelmoraPrinterInstaller", [](SimService& s) { s.state = kServiceRunning; });
  ProcessOutcome outcome = ports.processes->RunHiddenAndWait("sc delete VelmoraPrinterInstaller", nullptr);
  ASSERT_TRUE(outcome.ran);
  EXPECT_EQ(outcome.exitCode, 0u);
  ServiceHandle h = OpenAll("VelmoraPrinterInstaller");
  ServiceStatus status;
  // The stop ends without any clock advance, and closing the handle then removes the marked
  // service.
  ASSERT_EQ(services().Stop(h, status), kOk);
  services().Close(h);
  EXPECT_FALSE(Exists("VelmoraPrinterInstaller"));
}

// Each case breaks one rule of Create; a handle is returned exactly when the creation succeeds.
TEST_F(SimServicesTest, CreationRules) {
  struct Case {
    const char* what;
    std::string name;
    ServiceConfig config;
    uint32_t error;
  };
  // Builds a configuration from the five fields the cases vary.
  auto config = [](uint32_t type, uint32_t start, uint32_t errorControl, std::string path, std::string display) {
    ServiceConfig c;
    c.serviceType = type;
    c.startType = start;
    c.errorControl = errorControl;
    c.binaryPath = std::move(path);
    c.displayName = std::move(display);
    return c;
  };
  const std::string exe = "\"C:\\Velmora\\svc.exe\"";
  // The taken-name case uses lower-case "spooler", so names compare without regard to case; boot
  // start is accepted for a kernel driver but not for a program.
  const std::vector<Case> cases = {
      {"no name", "", config(kServiceWin32OwnProcess, kServiceAutoStart, 1, exe, ""), kErrorInvalidName},
      {"backslash in the name", "a\\b", config(kServiceWin32OwnProcess, kServiceAutoStart, 1, exe, ""),
       kErrorInvalidName},
      {"no program", "Velmora1", config(kServiceWin32OwnProcess, kServiceAutoStart, 1, "", ""), kErrorInvalidParameter},
      {"unknown type", "Velmora1", config(0x40, kServiceAutoStart, 1, exe, ""), kErrorInvalidParameter},
      {"boot start for a program", "Velmora1", config(kServiceWin32OwnProcess, kServiceBootStart, 1, exe, ""),
       kErrorInvalidParameter},
      {"unknown error control", "Velmora1", config(kServiceWin32OwnProcess, kServiceAutoStart, 4, exe, ""),
       kErrorInvalidParameter},
      {"taken name", "spooler", config(kServiceWin32OwnProcess, kServiceAutoStart, 1, exe, ""), kErrorServiceExists},
      {"display name of another", "Velmora1",
       config(kServiceWin32OwnProcess, kServiceAutoStart, 1, exe, "Print Spooler"), kErrorDuplicateServiceName},
      {"boot start for a driver", "VelmoraDrv", config(kServiceKernelDriver, kServiceBootStart, 1, exe, ""), kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceHandle h = 0;
    EXPECT_EQ(services().Create(manager, c.name, c.config, kServiceAllAccess, h), c.error);
    EXPECT_EQ(h != 0, c.error == kOk);
    if (h) services().Close(h);
  }
  // The driver service from the last case stays registered after its handle closes, so it can be
  // opened here.
  ServiceHandle h = OpenAll("VelmoraDrv");
  ServiceConfig read;
  ASSERT_EQ(services().QueryConfig(h, read), kOk);
  EXPECT_EQ(read.displayName, "VelmoraDrv");  // no display name: the name
  services().Close(h);
}

// kGenericRead grants status and configuration queries but not stop; kGenericExecute grants stop
// and start but not queries.
TEST_F(SimServicesTest, GenericRightsAndTheManagerOfAUser) {
  ServiceHandle read = 0, execute = 0;
  ASSERT_EQ(services().Open(manager, "Spooler", kGenericRead, read), kOk);
  ASSERT_EQ(services().Open(manager, "Spooler", kGenericExecute, execute), kOk);
  ServiceStatus status;
  ServiceConfig config;
  EXPECT_EQ(services().QueryStatus(read, status), kOk);
  EXPECT_EQ(services().QueryConfig(read, config), kOk);
  EXPECT_EQ(services().Stop(read, status), kErrorAccessDenied);
  EXPECT_EQ(services().QueryStatus(execute, status), kErrorAccessDenied);
  EXPECT_EQ(services().Stop(execute, status), kOk);
  // The stop above ended at once, so the service can be started right away.
  EXPECT_EQ(services().Start(execute), kOk);
  // Handles are of one kind: a service handle is no manager.
  ServiceHandle h = 0;
  EXPECT_EQ(services().Open(read, "Spooler", kServiceQueryStatus, h), kErrorInvalidHandle);
  services().Close(read);
  services().Close(execute);

  {
    auto lock = machine.Lock();
    // With this failure set, a manager can still be opened for connect or read; execute and all
    // access are refused.
    machine.State().failures.serviceManager = kErrorAccessDenied;
  }
  struct Case {
    uint32_t access;
    uint32_t error;
  };
  for (const Case c : {Case{kScManagerConnect, kOk}, Case{kGenericRead, kOk}, Case{kGenericExecute, kErrorAccessDenied},
                       Case{kScManagerAllAccess, kErrorAccessDenied}}) {
    ServiceHandle m = 0;
    EXPECT_EQ(services().OpenManager(c.access, m), c.error) << c.access;
    EXPECT_EQ(m != 0, c.error == kOk);
    if (m) services().Close(m);
  }
  // Every request is recorded, refused ones included: the constructor's all-access open, then the
  // four opens of the loop in order.
  EXPECT_EQ(machine.ServiceManagerOpens(), (std::vector<uint32_t>{kScManagerAllAccess, kScManagerConnect, kGenericRead,
                                                                  kGenericExecute, kScManagerAllAccess}));
}

// A scenario document loads services with their timed settings and pending time; saving writes the
// time still left, so another machine continues the same countdown.
TEST_F(SimServicesTest, ScenarioDocumentsKeepTheTimedStateChanges) {
  std::string error;
  // The installer is marked deleted and stop pending with 700 ms left; Stuck hangs in start
  // pending.
  ASSERT_TRUE(machine.LoadScenarioText(R"(<machine>
    <services>
      <service name="Spooler" state="stopped" startDelay="4000" stopDelay="250" onStop="refuse"/>
      <service name="VelmoraPrinterInstaller" displayName="Velmora Printer Installer" binaryPath='"C:\w\svc.exe"'
               start="auto" errorControl="severe" state="stop_pending" pending="700" deleted="true"/>
      <service name="Stuck" state="start_pending" onStart="hang"/>
    </services>
    <clock now="2024-05-06 10:00:00.000"/>
  </machine>)",
                                       error))
      << error;
  ServiceHandle spooler = OpenAll("Spooler");
  ASSERT_EQ(services().Start(spooler), kOk);
  machine.Clock().Advance(1000);
  // Saved 3 s before the spooler runs; the installer's stop (0.7 s left) has ended.
  const std::string saved = machine.SaveScenarioText();
  services().Close(spooler);
  EXPECT_NE(
      saved.find(
          R"(name="Spooler" displayName="Print Spooler" binaryPath="C:\Windows\System32\spoolsv.exe" type="0x110" start="auto" state="start_pending" errorControl="normal" startDelay="4000" stopDelay="250" onStop="refuse" pending="3000")"),
      std::string::npos)
      << saved;
  // The installer is saved as stopped but still present, with its deletion mark.
  EXPECT_NE(saved.find(R"(start="auto" state="stopped" errorControl="severe" deleted="true")"), std::string::npos)
      << saved;
  // A hanging service has no pending time to save; missing attributes are written with defaults,
  // the name serving as display name.
  EXPECT_NE(
      saved.find(
          R"(name="Stuck" displayName="Stuck" binaryPath="" type="0x10" start="demand" state="start_pending" errorControl="normal" onStart="hang" />)"),
      std::string::npos)
      << saved;

  // Another machine goes on from there: 3 s more to running.
  TempFolder otherFolder;
  Machine other(otherFolder.Utf8());
  ASSERT_TRUE(other.LoadScenarioText(saved, error)) << error;
  // Loading and saving again gives the same text, so nothing is lost on the way.
  EXPECT_EQ(other.SaveScenarioText(), saved);
  Services& o = *other.Ports().services;
  ServiceHandle m = 0, h = 0;
  ASSERT_EQ(o.OpenManager(kScManagerConnect, m), kOk);
  ASSERT_EQ(o.Open(m, "Spooler", kServiceQueryStatus, h), kOk);
  ServiceStatus status;
  ASSERT_EQ(o.QueryStatus(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateStartPending);
  // The 3000 ms left count from the load: at 2999 ms still pending, at 3000 running.
  other.Clock().Advance(2999);
  ASSERT_EQ(o.QueryStatus(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateStartPending);
  other.Clock().Advance(1);
  ASSERT_EQ(o.QueryStatus(h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateRunning);
  o.Close(h);
  // The deleted installer service was stopped with no handle open: it is gone at the first look.
  EXPECT_EQ(o.Open(m, "VelmoraPrinterInstaller", kServiceQueryStatus, h), kErrorServiceDoesNotExist);
  o.Close(m);

  // A strict reading.
  struct Bad {
    const char* service;
    const char* message;
  };
  // Each entry holds a service with one bad attribute; messages are matched as parts, so the
  // errorControl message may list more values than quoted, as the earlier load of "severe" shows.
  const std::vector<Bad> bad = {
      {R"(<service name="S" onStop="sometimes"/>)", "attribute \"onStop\" must be one of stop, refuse, hang"},
      {R"(<service name="S" onStart="1"/>)", "attribute \"onStart\" must be one of run, hang"},
      {R"(<service name="S" state="running" pending="10"/>)",
       "\"pending\" needs the state start_pending or stop_pending"},
      {R"(<service name="S" startDelay="-1"/>)", "\"startDelay\" is not a number in range"},
      {R"(<service name="S" errorControl="fatal"/>)", "attribute \"errorControl\" must be one of ignore, normal"},
      {R"(<service name="S" deleted="maybe"/>)", "\"deleted\" is not true or false"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.service);
    // Wrapped in the smallest machine document so only the bad attribute can fail the load.
    std::string doc = std::string("<machine><services>") + b.service + "</services></machine>";
    EXPECT_FALSE(machine.LoadScenarioText(doc, error));
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace velmora::sim::testing
