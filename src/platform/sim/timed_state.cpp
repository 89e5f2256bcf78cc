// The one place where the machine's timed state follows the clock. Each service whose
// state changes with time has one step here; every call that reads such state runs
// Core::AdvanceToPresent first, so with a manual clock the changes happen exactly when
// the program sleeps through the clock port (or a test advances the clock).
#include <mutex>

#include "platform/sim/core.h"

namespace velmora::sim {

namespace {

struct TimedStep {
  const char* what;
  void (*advance)(MachineState& state, uint64_t now);
};

// In order: a later step sees what the earlier ones did.
constexpr TimedStep kTimedSteps[] = {
    {"services: pending starts and stops, deleted services going", AdvanceServices},
    {"bluetooth: a stopped spooler lists the Bluetooth COM ports when it starts again", AdvanceBluetooth},
};

}  // namespace

void Core::AdvanceToPresent() {
  std::lock_guard lock(mutex);
  const uint64_t now = clock.TickMs();
  for (const TimedStep& step : kTimedSteps) step.advance(state, now);
}

}  // namespace velmora::sim
