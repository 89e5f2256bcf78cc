// Discovery as it happens on a network: the search broadcasts from every address of a
// computer with two network adapters, and one printer answers on both. The test makes
// its own network namespaces ("ip netns add" and veth pairs from iproute2): the
// computer in one, the printers in the other, two links between them. Broadcasts
// stay inside. Without the rights or the tool to make namespaces the test skips,
// saying why; it always removes the namespaces it made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "devices/net_search.h"
#include "base/connection_kinds.h"
#include "net_sockets.h"
#include "platform/sim/machine.h"
#include "printer_simulator.h"
#include "support/test_machine.h"

namespace velmora::devices {
namespace {

int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The two namespaces and the links; removed at the end.
class Namespaces {
 public:
  Namespaces() {
    std::string id = std::to_string(::getpid() % 100000);
    computer = "vlmc" + id;
    printers = "vlmp" + id;
    if (Run("ip netns add " + computer) != 0) {
      why = "cannot make a network namespace (needs root and iproute2's ip)";
      return;
    }
    made_ = true;
    if (Run("ip netns add " + printers) != 0) {
      why = "cannot make a second network namespace";
      return;
    }
    for (int link = 1; link <= 2; ++link) {
      std::string a = "vc" + std::to_string(link) + "_" + id;
      std::string b = "vp" + std::to_string(link) + "_" + id;
      std::string net = "10.231." + std::to_string(link) + ".";
      const std::string steps[] = {
          "ip link add " + a + " netns " + computer + " type veth peer name " + b + " netns " + printers,
          "ip -n " + computer + " addr add " + net + "1/24 dev " + a,
          "ip -n " + printers + " addr add " + net + "2/24 dev " + b,
          "ip -n " + computer + " link set " + a + " up",
          "ip -n " + printers + " link set " + b + " up",
      };
      for (const std::string& step : steps) {
        if (Run(step) != 0) {
          why = "cannot set up the link: " + step;
          return;
        }
      }
    }
    Run("ip -n " + computer + " link set lo up");
    Run("ip -n " + printers + " link set lo up");
    ready = true;
  }
  ~Namespaces() {
    if (made_) {
      Run("ip netns del " + computer);
      Run("ip netns del " + printers);
    }
  }

  // Runs `body` on a thread that has entered the namespace; the threads it starts and
  // the sockets it makes belong to the namespace too.
  static bool RunInside(const std::string& name, const std::function<void()>& body) {
    bool entered = false;
    std::thread t([&] {
      int fd = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      entered = ::setns(fd, CLONE_NEWNET) == 0;
      ::close(fd);
      if (entered) body();
    });
    t.join();
    return entered;
  }

  std::string computer, printers, why;
  bool ready = false;

 private:
  bool made_ = false;
};

printer_sim::SimulatorOptions Printer(const std::string& model, const std::string& wiredIp) {
  printer_sim::SimulatorOptions o;
  o.state.model = model;
  o.state.wired.ip = wiredIp;
  o.state.wired.dhcp = 0;
  o.state.wireless.linked = 0;
  o.state.wireless.ip = "0.0.0.0";
  o.usbAddress = "127.0.0.1";
  return o;
}

TEST(NetDiscoveryNamespaces, TwoAdaptersOnePrinterOneRow) {
  Namespaces ns;
  if (!ns.ready) GTEST_SKIP() << ns.why;
  velmora::testing::TestMachine tm;
  tm.machine().Clock().SetManual({2026, 12, 1, 9, 0, 0, 0});
  platform::Platform p = platform::Current();
  p.sockets = &testing::HostSockets();
  platform::Install(p);

  // Two printers on the printers' side: the chosen model, and one that differs only in
  // letter case. Both answer every request they get on either link.
  std::unique_ptr<printer_sim::PrinterSimulator> chosen, other;
  std::string error;
  ASSERT_TRUE(Namespaces::RunInside(ns.printers, [&] {
    chosen = std::make_unique<printer_sim::PrinterSimulator>(testing::HostSockets(), Printer("VL-430T", "10.231.1.2"));
    other = std::make_unique<printer_sim::PrinterSimulator>(testing::HostSockets(), Printer("VL-430t", "10.231.2.2"));
    if (chosen->Start(error)) other->Start(error);
  }));
  ASSERT_TRUE(error.empty()) << error;

  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::unique_ptr<NetPrinterRecord>> answers;
  CNetPrinterSearch::Host host;
  uint32_t timer = 0;
  host.setTimer = [&](uint32_t period) { timer = period; };
  host.answers = [&](std::unique_ptr<NetPrinterRecord> r) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(r));
    arrived.notify_all();
  };
  CNetPrinterSearch search(host);
  ASSERT_TRUE(Namespaces::RunInside(ns.computer, [&] {
    search.StartSearch();
    // Until both printers answered on both links (a deadline, not a sleep).
    std::unique_lock lock(mutex);
    arrived.wait_for(lock, std::chrono::seconds(20), [&] { return answers.size() >= 4; });
    lock.unlock();
    search.Resend("Velmora", false);
    lock.lock();
    arrived.wait_for(lock, std::chrono::seconds(20), [&] { return answers.size() >= 8; });
  }));
  EXPECT_EQ(search.SearcherCount(), 2u);  // one per adapter
  EXPECT_EQ(timer, kSearchResendMs);
  search.StopSearch();
  EXPECT_EQ(timer, 0u);
  chosen->Stop();
  other->Stop();

  std::lock_guard lock(mutex);
  ASSERT_GE(answers.size(), 8u);
  size_t rows = 0, others = 0, duplicates = 0;
  for (auto& a : answers) {
    switch (search.OnAnswer(std::move(a), "VL-430T", base::kPortNetLan)) {
      case CNetPrinterResults::Outcome::Row: ++rows; break;
      case CNetPrinterResults::Outcome::OtherModel: ++others; break;
      case CNetPrinterResults::Outcome::Duplicate: ++duplicates; break;
      default: break;
    }
  }
  EXPECT_EQ(rows, 1u);
  EXPECT_GE(others, 4u);
  EXPECT_GE(duplicates, 3u);
  ASSERT_EQ(search.Results().Records().size(), 1u);
  EXPECT_EQ(search.Results().Records()[0]->wiredIp, "10.231.1.2");
}

TEST(NetDiscoveryNamespaces, NoPrinterWarningOnlyForTheBrandAfterThirtySeconds) {
  Namespaces ns;
  if (!ns.ready) GTEST_SKIP() << ns.why;
  velmora::testing::TestMachine tm;
  tm.machine().Clock().SetManual({2026, 12, 1, 9, 0, 0, 0});
  platform::Platform p = platform::Current();
  p.sockets = &testing::HostSockets();
  platform::Install(p);
  std::vector<std::string> shown;
  CNetPrinterSearch::Host host;
  host.askContinue = [&](std::string_view text) {
    shown.emplace_back(text);
    return false;  // Cancel stops the search
  };
  CNetPrinterSearch search(host);
  ASSERT_TRUE(Namespaces::RunInside(ns.computer, [&] {
    search.StartSearch();
    for (int tick = 0; tick < 40; ++tick) {
      tm.machine().Clock().Advance(1000);
      search.Resend("Other", false);
    }
    EXPECT_TRUE(shown.empty());
    search.StartSearch();
    for (int tick = 1; tick < 30; ++tick) {
      tm.machine().Clock().Advance(1000);
      EXPECT_TRUE(search.Resend("Morvex", false));
    }
    EXPECT_TRUE(shown.empty());
    tm.machine().Clock().Advance(1000);
    EXPECT_FALSE(search.Resend("Morvex", false));
  }));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], NoPrinterWarningText(false));
  EXPECT_EQ(search.SearcherCount(), 0u);
}

}  // namespace
}  // namespace velmora::devices
