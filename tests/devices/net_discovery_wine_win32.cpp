// Discovery from the Windows program: the searcher (Winsock, under Wine or Windows)
// broadcasts the request from the loopback address and finds the printer simulator
// that tests/devices/wine_discovery.sh started as a Linux program on the same
// computer. Run alone, without that script, the test skips.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "base/connection_kinds.h"
#include "devices/net_search.h"
#include "net_sockets.h"
#include "support/test_machine.h"

namespace velmora::devices {
namespace {

TEST(NetDiscoveryWine, FindsThePrinterSimulatorOnTheLoopback) {
  const char* model = std::getenv("VELMORA_NET_SIM_MODEL");
  if (model == nullptr) GTEST_SKIP() << "started by tests/devices/wine_discovery.sh with a printer simulator";
  velmora::testing::TestMachine tm;
  platform::Platform p = platform::Current();
  p.sockets = &testing::HostSockets();
  platform::Install(p);

  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::unique_ptr<NetPrinterRecord>> answers;
  CPrinterUdpSearcher searcher([&](std::unique_ptr<NetPrinterRecord> r) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(r));
    arrived.notify_all();
  });
  searcher.broadcast = 1;
  ASSERT_TRUE(searcher.Open(std::string("127.0.0.1"), kDiscoveryAnswerPort));
  CNetPrinterResults results;
  bool found = false;
  for (int attempt = 0; attempt < 20 && !found; ++attempt) {
    ASSERT_TRUE(searcher.SendTo(std::string("255.255.255.255"), kDiscoveryRequestPort,
                                reinterpret_cast<const uint8_t*>(kDiscoveryRequest.data()),
                                static_cast<uint32_t>(kDiscoveryRequest.size())));
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::seconds(1), [&] { return !answers.empty(); });
    for (auto& a : answers)
      found |= results.Accept(std::move(a), model, base::kPortNetLan) == CNetPrinterResults::Outcome::Row;
    answers.clear();
  }
  searcher.Close();
  ASSERT_TRUE(found);
  EXPECT_EQ(results.Records()[0]->wiredIp, "127.0.0.1");
}

}  // namespace
}  // namespace velmora::devices
