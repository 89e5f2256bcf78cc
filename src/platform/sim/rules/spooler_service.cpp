// spooler x services: the spooler answers while its service runs.
#include <mutex>

#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim::rules {

bool SpoolerAnswers(Core& core) {
  std::lock_guard lock(core.mutex);
  core.AdvanceToPresent();
  const SimService* s = core.state.FindService("Spooler");
  return s && s->state == kServiceRunning;
}

}  // namespace velmora::sim::rules
