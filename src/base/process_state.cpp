/*
 * Each accessor's function-local static is created on its first call and is initialised only once,
 * even when first calls run concurrently.
 */
#include "base/process_state.h"

#include "base/switches.h"

namespace velmora::base {

ProcessState& TheProcessState() {
  static ProcessState state;
  return state;
}

Switches& TheSwitches() {
  static Switches switches;
  return switches;
}

}  // namespace velmora::base
