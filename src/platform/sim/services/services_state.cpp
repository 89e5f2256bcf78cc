// The services' state: look-ups, the clean machine's services, and the timed state
// changes of one service (the machine advances all of them in timed_state.cpp).
#include "platform/sim/services/services_state.h"

#include "common/text.h"

namespace velmora::sim {

void BeginPending(SimService& s, uint32_t state, uint32_t delayMs, uint64_t now) {
  s.state = state;
  s.pendingLeftMs = delayMs;
  s.pendingEndKnown = delayMs != kNoTimer;
  s.pendingEndTick = delayMs == kNoTimer ? 0 : now + delayMs;
}

void AdvanceService(SimService& s, uint64_t now) {
  if ((s.state != kServiceStartPending && s.state != kServiceStopPending) || s.pendingLeftMs == kNoTimer) return;
  if (!s.pendingEndKnown) {  // loaded while pending: the rest of the delay starts now
    s.pendingEndKnown = true;
    s.pendingEndTick = now + s.pendingLeftMs;
  }
  if (now < s.pendingEndTick) return;
  s.state = s.state == kServiceStartPending ? kServiceRunning : kServiceStopped;
  s.pendingLeftMs = kNoTimer;
  s.pendingEndKnown = false;
  s.pendingEndTick = 0;
}

SimService* ServicesState::FindService(std::string_view name) {
  for (auto& s : services)
    if (text::EqualsNoCase(s.name, name)) return &s;
  return nullptr;
}

const SimService* ServicesState::FindService(std::string_view name) const {
  return const_cast<ServicesState*>(this)->FindService(name);
}

ServicesState ServicesState::Clean() {
  ServicesState s;
  SimService spooler;
  spooler.name = "Spooler";
  spooler.displayName = "Print Spooler";
  spooler.binaryPath = "C:\\Windows\\System32\\spoolsv.exe";
  spooler.serviceType = 0x110;  // own process, interactive
  spooler.startType = kStartAuto;
  spooler.state = kServiceRunning;
  s.services.push_back(spooler);
  return s;
}

}  // namespace velmora::sim
