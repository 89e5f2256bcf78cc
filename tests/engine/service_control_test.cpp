// The service controller on the simulated machine: timed starts and stops polled
// through the manual clock, the failure lines and when they show, creation and
// deletion of the installer service, and the spooler restart.
#include "engine/service_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/installer_service.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "service_fixture.h"

namespace velmora::engine {
namespace {

using testing::Line;
using namespace platform;

// The installer service's name, used where the controller is pointed at that service instead of
// the spooler.
constexpr const char* kInstaller = kInstallerServiceName;
// The system's text for the timeout error 1053, which the controller quotes after "msg: " when a
// start or stop overruns its wait.
constexpr const char* kTimeoutText = "The service did not respond to the start or control request in a timely fashion.";

// Runs the engine's ServiceControl against the simulated machine, with a status probe of its own
// that does not go through the controller under test.
class ServiceControlTest : public testing::ServiceFixture {
 protected:
  // The state the manager reports now (0 when the service does not exist).
  uint32_t StateOf(const std::string& name) {
    Services& s = *Current().services;
    ServiceHandle m = 0, h = 0;
    EXPECT_EQ(s.OpenManager(kScManagerConnect, m), kOk);
    // Left at its default when the open below fails, which is how a missing service reads as state
    // 0.
    ServiceStatus status;
    // Opened through a connect-only manager with query-only rights, the least the probe needs, and
    // closed again so the probe holds no handle on the service between checks.
    if (s.Open(m, name, kServiceQueryStatus, h) == kOk) {
      EXPECT_EQ(s.QueryStatus(h, status), kOk);
      s.Close(h);
    }
    s.Close(m);
    return status.currentState;
  }
};

// The controller waits a second before each status check and goes on while it sees start pending.
// The simulated service turns running once its delay has fully passed, so delay 1001 is first seen
// running at the second check (2000 ms) and delay 5000 exactly at the fifth.
TEST_F(ServiceControlTest, StartWaitsForTheRunningStateOnTheClock) {
  struct Case {
    uint32_t delayMs;
    uint64_t waitedMs;  // the first second, then one second per check that still saw start pending
  };
  // The cases sit on both sides of a second boundary and of the 36-second limit: 36000 still
  // succeeds at the 36th check, while 36001 does not.
  for (const Case c :
       {Case{0, 1000}, Case{800, 1000}, Case{1001, 2000}, Case{5000, 5000}, Case{36000, 36000}, Case{36001, 37000}}) {
    SCOPED_TRACE(c.delayMs);
    // Reset for each case: the previous case left the spooler running, and a running spooler would
    // refuse the start as already running instead of making the controller wait.
    EditService("Spooler", [&](sim::SimService& s) {
      s.state = sim::kServiceStopped;
      s.startDelayMs = c.delayMs;
    });
    lines.clear();
    // Debug mode is on so the controller's success lines are produced and can be compared.
    Debug(true);
    ServiceControl control;
    ASSERT_TRUE(control.OpenService("Spooler"));
    // The fixture's clock is manual, so the difference in ticks counts only the controller's own
    // waiting, not real time.
    const uint64_t before = Tick();
    bool started = control.Start();
    EXPECT_EQ(Tick() - before, c.waitedMs);
    if (c.delayMs <= 36000) {
      EXPECT_TRUE(started);
      EXPECT_EQ(lines,
                (std::vector<Line>{{base::kColorInfo, "OpenService Spooler."}, {base::kColorInfo, "StartService Spooler OK."}}));
      EXPECT_EQ(StateOf("Spooler"), kServiceStateRunning);
    } else {
      // 36.001 s after the start is after the 36th check (at 36 s) and its final second.
      EXPECT_FALSE(started);
      EXPECT_EQ(StateOf("Spooler"), kServiceStateRunning);  // it did get there, too late
    }
  }
}

TEST_F(ServiceControlTest, ASpoolerThatNeverRunsTimesOutAfter37Seconds) {
  // Both modes run the same timeout; only in debug mode does it produce a line, otherwise the
  // caller learns of it only from the false result.
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    EditService("Spooler", [](sim::SimService& s) {
      s.state = sim::kServiceStopped;
      // A hanging start keeps the service in start pending however far the clock moves.
      s.onStart = sim::kOnStartHang;
    });
    Debug(debug);
    lines.clear();
    ServiceControl control;
    ASSERT_TRUE(control.OpenService("Spooler"));
    const uint64_t before = Tick();
    EXPECT_FALSE(control.Start());
    // The same 37 s as the 36001 case above: the wait has a fixed bound whether or not the service
    // ever arrives.
    EXPECT_EQ(Tick() - before, 37000u);
    std::vector<Line> expected;
    if (debug) {
      expected = {{base::kColorInfo, "OpenService Spooler."},
                  {base::kColorFailure, std::string("Start service overtime. error: 1053. msg: ") + kTimeoutText + "."}};
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(StateOf("Spooler"), kServiceStateStartPending);
    // Still pending, so the spooler answers nothing.
    std::vector<PortInfo2> ports;
    EXPECT_EQ(Current().spooler->EnumPorts(ports), kRpcServerUnavailable);
  }
}

// Stopping is polled like starting, one second per check: a 4500 ms stop delay is seen at 5000 ms,
// and a hanging stop gives up after 37 s with false.
TEST_F(ServiceControlTest, StopWaitsForTheStoppedStateAndTimesOutWhenItHangs) {
  struct Case {
    uint32_t onStop;
    uint32_t delayMs;
    bool stopped;
    uint64_t waitedMs;
    std::vector<Line> debugLines;
  };
  const std::vector<Case> cases = {
      {sim::kOnStopStop, 0, true, 1000, {{base::kColorInfo, "StopService Spooler OK"}}},
      {sim::kOnStopStop, 4500, true, 5000, {{base::kColorInfo, "StopService Spooler OK"}}},
      {sim::kOnStopHang,
       0,
       false,
       37000,
       {{base::kColorFailure, std::string("Stop service overtime. error: 1053. msg: ") + kTimeoutText + "."}}},
  };
  for (const Case& c : cases) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(c.delayMs);
      SCOPED_TRACE(debug);
      // Sets the spooler running each time, since the previous iteration left it stopped or stuck
      // in stop pending.
      EditService("Spooler", [&](sim::SimService& s) {
        s.state = sim::kServiceRunning;
        s.onStop = c.onStop;
        s.stopDelayMs = c.delayMs;
      });
      // The service is opened before debug mode is set and before the lines are cleared, so the
      // expected lines hold only what Stop itself writes.
      ServiceControl control;
      ASSERT_TRUE(control.OpenService("Spooler"));
      Debug(debug);
      lines.clear();
      const uint64_t before = Tick();
      EXPECT_EQ(control.Stop(), c.stopped);
      EXPECT_EQ(Tick() - before, c.waitedMs);
      EXPECT_EQ(lines, debug ? c.debugLines : std::vector<Line>{});
      // A stop that times out leaves the service in stop pending; the controller does not undo it.
      EXPECT_EQ(StateOf("Spooler"), c.stopped ? kServiceStateStopped : kServiceStateStopPending);
    }
  }
}

// A refused stop returns at once, without the timed wait, and its failure line appears whether
// debug mode is on or off.
TEST_F(ServiceControlTest, ARefusedStopIsAlwaysReportedAndNamesTheSpooler) {
  const std::string refused =
      "停止服务: Spooler 失败. 错误码: 1052. 错误描述: The requested control is not valid for this service..";
  const std::string notStarted = "停止服务: Spooler 失败. 错误码: 1062. 错误描述: The service has not been started..";
  struct Case {
    const char* service;
    uint32_t state;
    uint32_t onStop;
    std::string line;
  };
  // The third case stops a service that is not running, which the manager refuses with 1062, just
  // as a running service refuses an invalid control with 1052.
  const std::vector<Case> cases = {
      {"Spooler", sim::kServiceRunning, sim::kOnStopRefuse, refused},
      {kInstaller, sim::kServiceRunning, sim::kOnStopRefuse, refused},  // still "Spooler"
      {kInstaller, sim::kServiceStopped, sim::kOnStopStop, notStarted},
  };
  for (const Case& c : cases) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(c.service);
      SCOPED_TRACE(debug);
      EditService(c.service, [&](sim::SimService& s) {
        s.state = c.state;
        s.onStop = c.onStop;
      });
      ServiceControl control;
      // Debug mode is off while opening so OpenService writes nothing; the mode under test is set
      // only for the stop.
      Debug(false);
      ASSERT_TRUE(control.OpenService(c.service));
      Debug(debug);
      lines.clear();
      const uint64_t before = Tick();
      EXPECT_FALSE(control.Stop());
      EXPECT_EQ(Tick(), before);  // no waiting after a refusal
      // Unlike the timeout and OpenService lines, this one shows in both modes, hence the same
      // single expected line for both.
      EXPECT_EQ(lines, (std::vector<Line>{{base::kColorFailure, c.line}}));
      // The refusal leaves the state as it was: running stays running and stopped stays stopped.
      EXPECT_EQ(StateOf(c.service), c.state);
    }
  }
}

// Both modes make the same calls; only debug mode collects their failure lines, and the other mode
// must stay silent.
TEST_F(ServiceControlTest, FailuresToOpenAndQueryShowOnlyInDebugMode) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    Debug(debug);
    lines.clear();
    {
      // The controller lives in this block so it is destroyed before the comparison; the expected
      // list shows its destruction writes nothing.
      ServiceControl control;
      EXPECT_FALSE(control.OpenService("VelmoraNoSuchService"));
      // Nothing is open: the queries and the start fail on the missing handle.
      EXPECT_FALSE(control.IsRunning());
      EXPECT_FALSE(control.IsStopped());
      EXPECT_FALSE(control.Start());
    }
    std::vector<Line> expected;
    if (debug) {
      // Error 6 comes from using the service handle that the failed open never set.
      const std::string invalid = "error: 6. msg: The handle is invalid..";
      expected = {
          {base::kColorFailure,
           "打开服务: Spooler 失败. 错误码: 1060. 错误描述: The specified service does not exist as an installed "
           "service.."},
          {base::kColorFailure, "QueryServiceStatus:  failed. " + invalid},
          {base::kColorFailure, "QueryServiceStatus:  failed. " + invalid},
          {base::kColorFailure, "Start service failed. " + invalid},
      };
    }
    EXPECT_EQ(lines, expected);
  }
  // A manager that refuses full access (a user who is not an administrator).
  {
    auto lock = tm.machine().Lock();
    // With this failure set, the simulated manager grants only connect and read access;
    // OpenManager asks for more and is refused with error 5.
    tm.machine().State().failures.serviceManager = kErrorAccessDenied;
  }
  Debug(true);
  lines.clear();
  ServiceControl control;
  EXPECT_FALSE(control.OpenManager());
  EXPECT_EQ(lines, (std::vector<Line>{{base::kColorFailure, "OpenSCManager failed. error: 5. msg: Access is denied.."}}));
}

// Refusals by the manager return at once: the clock does not move, and the line carries the
// manager's own error and text.
TEST_F(ServiceControlTest, StartFailuresOfTheManager) {
  struct Case {
    const char* what;
    uint32_t state;
    uint32_t startType;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"already running", sim::kServiceRunning, sim::kStartAuto,
       "Start service failed. error: 1056. msg: An instance of the service is already running.."},
      {"disabled", sim::kServiceStopped, sim::kStartDisabled,
       "Start service failed. error: 1058. msg: The service cannot be started, either because it is disabled or "
       "because it has no enabled devices associated with it.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both fields are set in every case so neither case inherits the other's setting.
    EditService("Spooler", [&](sim::SimService& s) {
      s.state = c.state;
      s.startType = c.startType;
    });
    ServiceControl control;
    ASSERT_TRUE(control.OpenService("Spooler"));
    Debug(true);
    lines.clear();
    const uint64_t before = Tick();
    EXPECT_FALSE(control.Start());
    EXPECT_EQ(Tick(), before);
    EXPECT_EQ(lines, (std::vector<Line>{{base::kColorFailure, c.line}}));
    Debug(false);
  }
}

// Create leaves the new service's handle open: Start succeeds afterwards without any OpenService
// call, and no OpenService line is written.
TEST_F(ServiceControlTest, CreateAndStartTheInstallerService) {
  const std::string folder = "C:\\Users\\Admin\\AppData\\Local\\Velmora Work\\Drivers";
  const std::string program = folder + "\\DrvInstallerSvc.exe";
  Debug(true);
  {
    ServiceControl control;
    ASSERT_TRUE(control.OpenManager());
    // Created through the all-access manager opened just before; the unquoted path is stored
    // quoted, as checked further down.
    ASSERT_TRUE(control.Create(program));
    EXPECT_TRUE(control.IsStopped());
    // The manager starts the service's program: not there yet, so the start fails.
    EXPECT_FALSE(control.Start());
    // Once the folder and a two-byte program file exist, the same Start succeeds where it failed
    // with error 2.
    ASSERT_EQ(Current().files->CreateFolderTree(folder), kOk);
    ASSERT_EQ(WriteWholeFile(*Current().files, program, "MZ", 2), kOk);
    EXPECT_TRUE(control.Start());
  }
  EXPECT_EQ(lines, (std::vector<Line>{
                       {base::kColorInfo, "CreateService: VelmoraPrinterInstaller OK."},
                       {base::kColorFailure, "Start service failed. error: 2. msg: The system cannot find the file specified.."},
                       {base::kColorInfo, "StartService VelmoraPrinterInstaller OK."}}));
  bool exists = false;
  // A copy of the record the simulated manager keeps, read under the machine's lock.
  sim::SimService s = Service(kInstaller, &exists);
  ASSERT_TRUE(exists);
  EXPECT_EQ(s.displayName, "Velmora Printer Installer");
  EXPECT_EQ(s.binaryPath, "\"" + program + "\"");  // quoted: the blank cannot split the program
  EXPECT_EQ(s.serviceType, kServiceWin32OwnProcess);
  // The service is registered to start automatically, as its own process, with normal error
  // control.
  EXPECT_EQ(s.startType, kServiceAutoStart);
  EXPECT_EQ(s.errorControl, kServiceErrorNormal);
  EXPECT_EQ(StateOf(kInstaller), kServiceStateRunning);

  // A second creation, a path that cannot be quoted, and a manager opened only for
  // execution (the constructor's) all fail.
  struct Case {
    bool openManager;
    std::string path;
    std::string line;
  };
  // A fresh controller for each case, so no handle or manager carries over from the previous case.
  const std::vector<Case> cases = {
      {true, program,
       "CreateService: VelmoraPrinterInstaller failed. error: 1073. msg: The specified service already exists.."},
      {true, "C:\\a\"b.exe",
       "CreateService: VelmoraPrinterInstaller failed. error: 123. msg: The filename, directory name, or volume "
       "label syntax is incorrect.."},
      {false, program, "CreateService: VelmoraPrinterInstaller failed. error: 5. msg: Access is denied.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ServiceControl control;
    if (c.openManager) {
      ASSERT_TRUE(control.OpenManager());
    }
    lines.clear();
    EXPECT_FALSE(control.Create(c.path));
    // Each failure writes exactly one line, quoting the manager's error code and text.
    EXPECT_EQ(lines, (std::vector<Line>{{base::kColorFailure, c.line}}));
  }
}

// Delete stops the running service, waiting as Stop does, then deletes it; afterwards the machine
// no longer knows the service.
TEST_F(ServiceControlTest, DeleteStopsTheServiceAndRunsScDelete) {
  EditService(kInstaller, [](sim::SimService& s) {
    s.state = sim::kServiceRunning;
    s.stopDelayMs = 2500;
    s.binaryPath = "\"C:\\w\\Drivers\\DrvInstallerSvc.exe\"";
  });
  Debug(true);
  {
    ServiceControl control;
    ASSERT_TRUE(control.OpenManager());
    ASSERT_TRUE(control.OpenService(kInstaller));
    lines.clear();
    const uint64_t before = Tick();
    EXPECT_TRUE(control.Delete());
    // The 2500 ms stop delay is first seen as stopped at the third one-second check, so 3000 ms.
    EXPECT_EQ(Tick() - before, 3000u);
    // Both handles are closed: the controller's later calls find nothing open.
    lines.clear();
    EXPECT_FALSE(control.IsRunning());
  }
  // The failure line still names the service, so the controller keeps the name after closing its
  // handles.
  EXPECT_EQ(lines,
            (std::vector<Line>{
                {base::kColorFailure,
                 "QueryServiceStatus: VelmoraPrinterInstaller failed. error: 6. msg: The handle is invalid.."}}));
  // Starts as true so the check proves that Service() set it to false.
  bool exists = true;
  Service(kInstaller, &exists);
  EXPECT_FALSE(exists);
}

// RemoveInstallerService first looks the service up through a connect-only manager; when it is
// installed, the controller's execute-only manager and an all-access manager follow, then sc's own
// open. It reports success whenever sc ran, even when the service stayed running and is only
// marked.
TEST_F(ServiceControlTest, RemoveInstallerService) {
  struct Case {
    const char* what;
    bool installed;
    uint32_t onStop;
    bool scPresent;
    bool answer;
    bool remains;  // the service is still registered afterwards
    std::vector<uint32_t> managerOpens;
    std::vector<Line> debugLines;
  };
  const uint32_t connect = kScManagerConnect;
  const std::vector<Case> cases = {
      {"not installed", false, sim::kOnStopStop, true, true, false, {connect}, {}},
      {"installed and running",
       true,
       sim::kOnStopStop,
       true,
       true,
       false,
       {connect, kGenericExecute, kScManagerAllAccess, connect},  // the last open is sc's
       {{base::kColorInfo, "OpenService VelmoraPrinterInstaller."},
        {base::kColorInfo, "StopService VelmoraPrinterInstaller OK"},
        {base::kColorInfo, "sc delete VelmoraPrinterInstaller"},
        {base::kColorInfo, "DeleteService VelmoraPrinterInstaller OK."}}},
      // sc marks a running service for deletion; it goes when it stops.
      {"refuses to stop",
       true,
       sim::kOnStopRefuse,
       true,
       true,
       true,
       {connect, kGenericExecute, kScManagerAllAccess, connect},
       {{base::kColorInfo, "OpenService VelmoraPrinterInstaller."},
        {base::kColorFailure,
         "停止服务: Spooler 失败. 错误码: 1052. 错误描述: The requested control is not valid for this service.."},
        {base::kColorInfo, "sc delete VelmoraPrinterInstaller"},
        {base::kColorInfo, "DeleteService VelmoraPrinterInstaller OK."}}},
      {"no sc program",
       true,
       sim::kOnStopStop,
       false,
       false,
       true,
       {connect, kGenericExecute, kScManagerAllAccess},
       {{base::kColorInfo, "OpenService VelmoraPrinterInstaller."},
        {base::kColorInfo, "StopService VelmoraPrinterInstaller OK"},
        {base::kColorInfo, "sc delete VelmoraPrinterInstaller"},
        {base::kColorFailure, "DeleteService failed. error: 2. retCode: 0."}}},
  };
  for (const Case& c : cases) {
    for (bool debug : {false, true}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(debug);
      // RemoveInstallerService and the checks below use this machine; tm.Install() after the loop
      // puts the fixture's own machine back in place.
      testing::TestMachine fresh;  // a machine of its own for each run
      fresh.machine().Clock().SetManual({2024, 5, 6, 10, 0, 0, 0});
      if (c.installed) {
        auto lock = fresh.machine().Lock();
        sim::SimService s;
        s.name = kInstaller;
        s.displayName = kInstallerServiceDisplayName;
        s.binaryPath = "\"C:\\w\\Drivers\\DrvInstallerSvc.exe\"";
        s.startType = sim::kStartAuto;
        s.state = sim::kServiceRunning;
        s.onStop = c.onStop;
        fresh.machine().State().services.push_back(s);
      }
      // Without the sc tool the run fails: the line reports error 2 and a return code of 0, and
      // the service stays registered.
      if (!c.scPresent) fresh.machine().UnregisterTool("sc.exe");
      Debug(debug);
      lines.clear();
      EXPECT_EQ(RemoveInstallerService(), c.answer);
      // Every open request is recorded in order, sc's included, so the list shows which rights
      // each step asked for.
      EXPECT_EQ(fresh.machine().ServiceManagerOpens(), c.managerOpens);
      std::vector<Line> expected;
      for (const Line& l : c.debugLines) {
        // Without debug mode only the refused-stop line survives, matching the earlier refusal
        // test where that line always shows.
        if (debug || l.text.find("停止服务") == 0) expected.push_back(l);
      }
      EXPECT_EQ(lines, expected);
      auto lock = fresh.machine().Lock();
      const sim::SimService* s = fresh.machine().State().FindService(kInstaller);
      EXPECT_EQ(s != nullptr, c.remains);
      // Only the refusing service gets here with sc present: marked by sc, it stays registered and
      // running until it stops.
      if (s && c.scPresent) {
        EXPECT_TRUE(s->markedForDelete);
        EXPECT_EQ(s->state, sim::kServiceRunning);
      }
    }
  }
  tm.Install();
}

// RestartSpooler stops a running spooler and then starts it, each with the controller's timed
// wait; a stopped spooler is only started.
TEST_F(ServiceControlTest, TheSpoolerAnswersAgainAfterARestart) {
  std::vector<PortInfo2> ports;
  EditService("Spooler", [](sim::SimService& s) { s.state = sim::kServiceStopped; });
  // A stopped spooler answers no call.
  EXPECT_EQ(Current().spooler->EnumPorts(ports), kRpcServerUnavailable);
  Debug(true);
  EXPECT_TRUE(RestartSpooler());  // stopped: only started
  EXPECT_EQ(lines, (std::vector<Line>{{base::kColorInfo, "OpenService Spooler."}, {base::kColorInfo, "StartService Spooler OK."}}));
  EXPECT_EQ(Current().spooler->EnumPorts(ports), kOk);
  EXPECT_FALSE(ports.empty());

  // Running, with delays both ways: stopped after 2 s, running 3 s after the start.
  EditService("Spooler", [](sim::SimService& s) {
    s.stopDelayMs = 2000;
    s.startDelayMs = 3000;
  });
  lines.clear();
  uint64_t before = Tick();
  EXPECT_TRUE(RestartSpooler());
  // 2000 ms of stopping plus 3000 ms of starting, each a whole number of one-second checks, so no
  // rounding is added.
  EXPECT_EQ(Tick() - before, 5000u);
  EXPECT_EQ(lines, (std::vector<Line>{{base::kColorInfo, "OpenService Spooler."},
                                      {base::kColorInfo, "StopService Spooler OK"},
                                      {base::kColorInfo, "StartService Spooler OK."}}));
  EXPECT_EQ(Current().spooler->EnumPorts(ports), kOk);

  // A spooler that hangs while stopping: the stop times out, the start is refused, and
  // the spooler stays unreachable.
  EditService("Spooler", [](sim::SimService& s) { s.onStop = sim::kOnStopHang; });
  lines.clear();
  before = Tick();
  // The stop times out after 37 s; the service is still stop pending, which the manager treats as
  // running, so the start fails at once with 1056 and adds no time.
  EXPECT_FALSE(RestartSpooler());
  EXPECT_EQ(Tick() - before, 37000u);
  EXPECT_EQ(
      lines,
      (std::vector<Line>{
          {base::kColorInfo, "OpenService Spooler."},
          {base::kColorFailure, std::string("Stop service overtime. error: 1053. msg: ") + kTimeoutText + "."},
          {base::kColorFailure, "Start service failed. error: 1056. msg: An instance of the service is already running.."}}));
  EXPECT_EQ(Current().spooler->EnumPorts(ports), kRpcServerUnavailable);
}

}  // namespace
}  // namespace velmora::engine
