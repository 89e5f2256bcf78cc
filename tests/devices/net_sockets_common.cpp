/*
 * Builds the test run's loopback addresses from one random number drawn per process.
 */
#include <random>

#include "net_sockets.h"

namespace velmora::devices::testing {

std::string LoopbackAddress(int last) {
  static const int run = static_cast<int>(std::random_device{}() % 60000);
  // Second part falls in 100-249, third in 0-249.
  return "127." + std::to_string(100 + (run / 250) % 150) + "." + std::to_string(run % 250) + "." + std::to_string(last);
}

}  // namespace velmora::devices::testing
