// The load-driver privilege of start-up.
#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::app {
namespace {

using testing::TestMachine;

// Gives each test a fresh simulated machine, whose state is changed under its lock.
class PrivilegeTest : public ::testing::Test {
 protected:
  sim::MachineState& State() { return tm.machine().State(); }
  TestMachine tm;
};

// Start-up's enable succeeds with the default privileges and fails once the user holds none.
TEST_F(PrivilegeTest, LoadDriverPrivilege) {
  EXPECT_TRUE(EnableLoadDriverPrivilege());
  {
    auto lock = tm.machine().Lock();
    State().user.privileges.clear();
  }
  EXPECT_FALSE(EnableLoadDriverPrivilege());
}

}  // namespace
}  // namespace velmora::app
