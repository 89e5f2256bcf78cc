// The service control manager's state: the services with their timed state changes,
// and the manager opens recorded while the process runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

// Service states (SERVICE_STOPPED ...) and start types (SERVICE_BOOT_START ...).
enum : uint32_t {
  kServiceStopped = 1,
  kServiceStartPending = 2,
  kServiceStopPending = 3,
  kServiceRunning = 4,
  kServiceContinuePending = 5,
  kServicePausePending = 6,
  kServicePaused = 7,
};
enum : uint32_t { kStartBoot = 0, kStartSystem = 1, kStartAuto = 2, kStartDemand = 3, kStartDisabled = 4 };

// What a service does when the manager starts or stops it.
enum : uint32_t {
  kOnStartRun = 0,     // start pending for startDelayMs, then running
  kOnStartHang = 1,    // start pending for ever (never reaches running)
  kOnStopStop = 0,     // stop pending for stopDelayMs, then stopped
  kOnStopRefuse = 1,   // the stop control is refused (1052): the service does not accept stop
  kOnStopHang = 2,     // stop pending for ever
};
// A pending state without a timer: it lasts until something else changes it.
inline constexpr uint32_t kNoTimer = 0xFFFFFFFF;

struct SimService {
  std::string name;
  std::string displayName;
  // The command line the manager starts, exactly as stored (quoted or not, possibly
  // with arguments); for a driver, the driver file's path.
  std::string binaryPath;
  uint32_t serviceType = 0x10;  // SERVICE_WIN32_OWN_PROCESS
  uint32_t startType = kStartDemand;
  uint32_t state = kServiceStopped;
  uint32_t errorControl = 1;  // SERVICE_ERROR_NORMAL
  // Timed state changes (docs/simulated-machine.md): StartService and a stop control
  // begin a pending state that ends after the delay on the machine's clock.
  uint32_t startDelayMs = 0;
  uint32_t stopDelayMs = 0;
  uint32_t onStart = kOnStartRun;
  uint32_t onStop = kOnStopStop;
  // DeleteService was called: the service goes once it is stopped and no handle is open.
  bool markedForDelete = false;
  // The delay of the current pending state as begun, or its time left as loaded
  // (kNoTimer = no timer). The clock tick at which it ends (not persisted) is fixed when
  // it begins, or at the first look after loading.
  uint32_t pendingLeftMs = kNoTimer;
  bool pendingEndKnown = false;
  uint64_t pendingEndTick = 0;
};

// Begins a pending state that ends after `delayMs` (kNoTimer: never by itself).
void BeginPending(SimService& service, uint32_t state, uint32_t delayMs, uint64_t now);
// Moves the service's timed state to the clock tick `now`: a pending state whose time
// is up has ended (start pending -> running, stop pending -> stopped); a pending state
// loaded with its time left starts the rest of its delay at the first look.
void AdvanceService(SimService& service, uint64_t now);

// The services' part of the machine.
struct ServicesState {
  std::vector<SimService> services;

  SimService* FindService(std::string_view name);  // ignoring case; display names do not count
  const SimService* FindService(std::string_view name) const;

  // The clean machine's services: the print spooler, running.
  static ServicesState Clean();
};

// What the manager records while the process runs.
struct ServicesSession {
  // The access mask of every OpenSCManager call, as asked, in order.
  std::vector<uint32_t> serviceManagerOpens;
};

}  // namespace velmora::sim
