// Services port: the service control manager — opening, the access each call needs,
// creating, querying and deleting a service, and starting and stopping the spooler.
#include <string>
#include <vector>

#include "common/text.h"
#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

using namespace platform;

// Closes the handle at the end of the scope.
class Handle {
 public:
  // Keeps a reference to the services port, so the port must outlive the handle.
  explicit Handle(Services& services) : services_(services) {}
  ~Handle() {
    // Zero means no handle, so a failed Open or Create leaves nothing to close; handles declared
    // later close first, service handles before their manager.
    if (h) services_.Close(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Filled in as the output argument of OpenManager, Open or Create.
  ServiceHandle h = 0;

 private:
  Services& services_;
};

// Polls the state (through the clock port) until it is `wanted` or 30 s have passed.
uint32_t WaitForState(Platform& ports, ServiceHandle service, uint32_t wanted) {
  ServiceStatus status;
  // 300 rounds of 100 ms sleeps make the 30 s limit; a failed query ends the loop early and
  // returns the last state that was read.
  for (int i = 0; i < 300; ++i) {
    if (ports.services->QueryStatus(service, status) != kOk || status.currentState == wanted) break;
    ports.clock->Sleep(100);
  }
  // The caller compares the result with wanted, so a timeout or a failed query shows up as a
  // different state.
  return status.currentState;
}

TEST_P(Contract, TheSpoolerServiceIsRegistered) {
  Services& s = *ports().services;
  Handle manager(s);
  // The connect right is enough for the manager handle to open existing services.
  ASSERT_EQ(s.OpenManager(kScManagerConnect, manager.h), kOk);
  ASSERT_NE(manager.h, 0u);
  Handle spooler(s);
  // Service names compare without regard to case.
  ASSERT_EQ(s.Open(manager.h, "spooler", kServiceQueryStatus | kServiceQueryConfig, spooler.h), kOk);
  ServiceStatus status;
  ASSERT_EQ(s.QueryStatus(spooler.h, status), kOk);
  // The state must fall within the port's range from Stopped to Paused.
  EXPECT_GE(status.currentState, kServiceStateStopped);
  EXPECT_LE(status.currentState, kServiceStatePaused);
  // Either the own-process or the shared-process bit must be set.
  EXPECT_NE(status.serviceType & (kServiceWin32OwnProcess | kServiceWin32ShareProcess), 0u) << status.serviceType;
  ServiceConfig config;
  ASSERT_EQ(s.QueryConfig(spooler.h, config), kOk);
  // Lowercasing the path makes the program name match regardless of its case.
  EXPECT_NE(text::ToLower(config.binaryPath).find("spoolsv.exe"), std::string::npos) << config.binaryPath;
  EXPECT_FALSE(config.displayName.empty());

  Handle missing(s);
  EXPECT_EQ(s.Open(manager.h, "VelmoraNoSuchService", kServiceQueryStatus, missing.h), kErrorServiceDoesNotExist);
  // A failed Open leaves the handle at zero, so its destructor closes nothing.
  EXPECT_EQ(missing.h, 0u);

  if (wine() && config.startType == kServiceDemandStart)
    GTEST_SKIP() << "Wine registers its spooler for demand start; Windows starts it automatically";
  EXPECT_EQ(config.startType, kServiceAutoStart);
}

TEST_P(Contract, EachServiceCallNeedsItsRight) {
  Services& s = *ports().services;
  Handle manager(s);
  ASSERT_EQ(s.OpenManager(kScManagerConnect, manager.h), kOk);
  Handle configOnly(s);
  // Opened with only the query-config right; every call below that needs another right must be
  // refused.
  ASSERT_EQ(s.Open(manager.h, "Spooler", kServiceQueryConfig, configOnly.h), kOk);
  ServiceStatus status;
  EXPECT_EQ(s.QueryStatus(configOnly.h, status), kErrorAccessDenied);
  EXPECT_EQ(s.Start(configOnly.h), kErrorAccessDenied);
  EXPECT_EQ(s.Stop(configOnly.h, status), kErrorAccessDenied);
  EXPECT_EQ(s.Delete(configOnly.h), kErrorAccessDenied);
  Handle statusOnly(s);
  ASSERT_EQ(s.Open(manager.h, "Spooler", kServiceQueryStatus, statusOnly.h), kOk);
  ServiceConfig config;
  // A handle with only the status right cannot read the configuration either.
  EXPECT_EQ(s.QueryConfig(statusOnly.h, config), kErrorAccessDenied);
  // A manager opened to connect cannot create.
  Handle created(s);
  ServiceConfig fresh;
  // binaryPath is the only field set on this configuration.
  fresh.binaryPath = "C:\\Velmora\\none.exe";
  EXPECT_EQ(s.Create(manager.h, Unique("VelmoraContractNoRight"), fresh, kServiceAllAccess, created.h),
            kErrorAccessDenied);
  // The refused Create must leave the output handle at zero.
  EXPECT_EQ(created.h, 0u);
}

TEST_P(Contract, CreateQueryAndDeleteAService) {
  Services& s = *ports().services;
  const std::string name = Unique("VelmoraContractService");
  Handle manager(s);
  // All access on the manager is needed for Create.
  ASSERT_EQ(s.OpenManager(kScManagerAllAccess, manager.h), kOk);
  {  // left over from an interrupted run
    Handle old(s);
    // Delete only marks the leftover service; it goes when old closes at the end of this block.
    if (s.Open(manager.h, name, kAccessDelete, old.h) == kOk) s.Delete(old.h);
  }

  ServiceConfig config;
  config.serviceType = kServiceWin32OwnProcess;
  config.startType = kServiceAutoStart;
  config.errorControl = kServiceErrorNormal;
  // The path is quoted because it holds a space; the read-back below must keep the quotes.
  config.binaryPath = "\"C:\\Velmora Contract\\DrvInstallerSvc.exe\"";
  config.displayName = name + " display";
  // Declared outside the block so the Start result survives the handles closing; it is checked
  // only after the service is confirmed gone.
  uint32_t startWhileMarked = 0;
  {
    Handle created(s);
    ASSERT_EQ(s.Create(manager.h, name, config, kServiceAllAccess, created.h), kOk);
    ASSERT_NE(created.h, 0u);
    ServiceConfig read;
    ASSERT_EQ(s.QueryConfig(created.h, read), kOk);
    EXPECT_EQ(read.serviceType, kServiceWin32OwnProcess);
    EXPECT_EQ(read.startType, kServiceAutoStart);
    EXPECT_EQ(read.errorControl, kServiceErrorNormal);
    EXPECT_EQ(read.binaryPath, config.binaryPath);  // kept exactly, quotes included
    EXPECT_EQ(read.displayName, config.displayName);
    // No account was set in config, and the service reads back as LocalSystem.
    EXPECT_EQ(read.account, "LocalSystem");
    ServiceStatus status;
    ASSERT_EQ(s.QueryStatus(created.h, status), kOk);
    EXPECT_EQ(status.currentState, kServiceStateStopped);
    // Stopping a service that is already stopped is refused as not active.
    EXPECT_EQ(s.Stop(created.h, status), kErrorServiceNotActive);

    Handle again(s);
    // A second Create under the same name is refused and leaves the handle at zero.
    EXPECT_EQ(s.Create(manager.h, name, config, kServiceAllAccess, again.h), kErrorServiceExists);
    EXPECT_EQ(again.h, 0u);

    // Deleting marks it; it stays while a handle is open.
    ASSERT_EQ(s.Delete(created.h), kOk);
    EXPECT_EQ(s.Delete(created.h), kErrorServiceMarkedForDelete);
    // Recorded rather than asserted, so the check below can allow for Wine's different answer
    // after the block has closed every handle.
    startWhileMarked = s.Start(created.h);
  }
  // With the last handle closed it is gone.
  Handle gone(s);
  // created closed at the end of the block, so the marked service has now been removed.
  EXPECT_EQ(s.Open(manager.h, name, kServiceQueryStatus, gone.h), kErrorServiceDoesNotExist);

  if (wine() && startWhileMarked == kErrorFileNotFound)
    GTEST_SKIP() << "Wine starts a service that is marked for deletion (this one then fails on its missing "
                    "program, 2); Windows refuses with 1072";
  EXPECT_EQ(startWhileMarked, kErrorServiceMarkedForDelete);
}

TEST_P(Contract, AServiceWhoseProgramIsMissingDoesNotStart) {
  Services& s = *ports().services;
  const std::string name = Unique("VelmoraContractMissingProgram");
  Handle manager(s);
  ASSERT_EQ(s.OpenManager(kScManagerAllAccess, manager.h), kOk);
  {  // left over from an interrupted run
    Handle old(s);
    if (s.Open(manager.h, name, kAccessDelete, old.h) == kOk) s.Delete(old.h);
  }
  ServiceConfig config;
  // Demand start means nothing starts it but the test; the quoted program path points into the
  // scratch folder, where no such file is created.
  config.startType = kServiceDemandStart;
  config.binaryPath = "\"" + env().scratch + "\\velmora-missing-service.exe\" -service";
  Handle created(s);
  ASSERT_EQ(s.Create(manager.h, name, config, kServiceAllAccess, created.h), kOk);
  // Start fails with file-not-found, and the service stays stopped afterwards.
  EXPECT_EQ(s.Start(created.h), kErrorFileNotFound);
  ServiceStatus status;
  ASSERT_EQ(s.QueryStatus(created.h, status), kOk);
  EXPECT_EQ(status.currentState, kServiceStateStopped);
  // Deletion marks it; created closes at the end of the test, which removes it.
  EXPECT_EQ(s.Delete(created.h), kOk);
}

TEST_P(Contract, TheSpoolerStartsAndStops) {
  Services& s = *ports().services;
  Handle manager(s);
  ASSERT_EQ(s.OpenManager(kScManagerConnect, manager.h), kOk);
  Handle spooler(s);
  // Rights to query, start and stop, so both directions can be exercised on one handle.
  ASSERT_EQ(s.Open(manager.h, "Spooler", kServiceQueryStatus | kServiceStart | kServiceStop, spooler.h), kOk);
  ServiceStatus status;
  ASSERT_EQ(s.QueryStatus(spooler.h, status), kOk);
  const bool wasRunning = status.currentState == kServiceStateRunning;
  // A pending or paused spooler fails here rather than being waited on.
  ASSERT_TRUE(wasRunning || status.currentState == kServiceStateStopped) << status.currentState;

  // Both ways, ending in the state it had.
  for (int step = 0; step < 2; ++step) {
    // Worked case: if running, step 0 gives true==true and stops, step 1 gives false==true and
    // starts; if stopped, the order is reversed, so the spooler ends as it began.
    bool stop = (step == 0) == wasRunning;
    SCOPED_TRACE(stop ? "stop" : "start");
    if (stop) {
      // Starting a running service is refused as already running.
      EXPECT_EQ(s.Start(spooler.h), kErrorServiceAlreadyRunning);
      // Stop returns a status snapshot that may still be pending, hence the wait below.
      ASSERT_EQ(s.Stop(spooler.h, status), kOk);
      EXPECT_TRUE(status.currentState == kServiceStateStopPending || status.currentState == kServiceStateStopped)
          << status.currentState;
      EXPECT_EQ(WaitForState(ports(), spooler.h, kServiceStateStopped), kServiceStateStopped);
    } else {
      // Stopping a stopped service is refused as not active before it is started.
      EXPECT_EQ(s.Stop(spooler.h, status), kErrorServiceNotActive);
      ASSERT_EQ(s.Start(spooler.h), kOk);
      EXPECT_EQ(WaitForState(ports(), spooler.h, kServiceStateRunning), kServiceStateRunning);
      ASSERT_EQ(s.QueryStatus(spooler.h, status), kOk);
      // A running spooler must accept the stop control, which the next step needs when it started
      // first.
      EXPECT_NE(status.controlsAccepted & kServiceAcceptStop, 0u);
    }
  }
}

TEST_P(Contract, ClosingABadHandleFails) {
  // Zero is never a valid service handle, so both Close and QueryStatus reject it.
  EXPECT_EQ(ports().services->Close(0), kErrorInvalidHandle);
  ServiceStatus status;
  EXPECT_EQ(ports().services->QueryStatus(0, status), kErrorInvalidHandle);
}

}  // namespace
}  // namespace velmora::contract
