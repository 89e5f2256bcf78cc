// The network configuration protocol and the discovery endpoint against the printer
// simulator over real sockets on the loopback: a simulated USB printer backed by the
// simulator's USB endpoint, the simulator's discovery socket, its port 9100. The
// configuration task's polls and its 60-second window run on the machine's manual clock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "devices/net_config_protocol.h"
#include "devices/printer_udp_searcher.h"
#include "devices/thread_config_network.h"
#include "net_sockets.h"
#include "platform/sim/devices/socket_device_responder.h"
#include "printer_simulator.h"
#include "usb_fixture.h"

namespace velmora::devices {
namespace {

using printer_sim::PrinterSimulator;
using printer_sim::SimulatorOptions;
using testing::HostSockets;
using testing::LoopbackAddress;

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// What the task hands back, and when.
struct Results {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<NetPrinterRecord, int>> posted;
  std::vector<uint64_t> askedAt;
  bool answerOk = false;
};

class NetProtocolTest : public testing::UsbMachineTest {
 protected:
  void SetUp() override {
    platform::Platform p = platform::Current();
    p.sockets = &HostSockets();
    platform::Install(p);
  }
  void TearDown() override {
    // A task still polling is asked to quit, as the page does when the user leaves.
    for (auto& handle : tasks) {
      handle->PostQuit();
      EXPECT_TRUE(handle->WaitEnded(60000));
    }
    if (simulator) simulator->Stop();
  }

  std::shared_ptr<ThreadHandle> StartTask(int action, const NetPrinterRecord& settings = NetPrinterRecord{},
                                          const std::string& devicePath = "") {
    tasks.push_back(CThreadConfigNetWork::Start(Host(), devicePath.empty() ? path : devicePath, action, settings));
    return tasks.back();
  }
  std::vector<std::shared_ptr<ThreadHandle>> tasks;

  // A simulator at a loopback address of its own, plugged in as USB001.
  void StartPrinter(SimulatorOptions options) {
    options.discoveryAddress = "127.0.0.1";
    options.discoveryPort = 0;  // set below: discovery gets a port of its own
    uint32_t ip = 0;
    ASSERT_TRUE(platform::ParseIpv4(options.usbAddress, ip));
    // Discovery on an ephemeral port of the printer's own loopback address.
    options.discoveryAddress = options.state.wired.ip;
    // The restart takes its time on the test's manual clock, as the task's polls do.
    options.now = [this] { return tm.machine().Clock().TickMs(); };
    simulator = std::make_unique<PrinterSimulator>(HostSockets(), options);
    std::string error;
    ASSERT_TRUE(simulator->Start(error)) << error;
    Plug("USB001", "USBPRINT\\VelmoraVL430T", "SN01");
    auto responder = std::make_shared<sim::SocketDeviceResponder>(
        HostSockets(), platform::SocketAddress{platform::kIpLoopback, simulator->UsbPort()});
    tm.machine().SetDeviceResponder("USBPRINT\\PRINTER\\7&SN01&0&USB001", responder);
    auto lock = tm.machine().Lock();
    path = Device("USB001")->InterfacePath();
  }

  static SimulatorOptions Options() {
    SimulatorOptions o;
    o.state.model = "VL-430T";
    o.state.wired.ip = LoopbackAddress(2);
    o.state.wired.mac = "00:11:22:33:44:55";
    o.state.wired.dhcp = 0;
    o.state.wireless.linked = 0;
    o.state.wireless.ip = "0.0.0.0";
    o.state.wireless.dhcpIp = LoopbackAddress(3);
    o.restartMs = 300;
    return o;
  }

  ConfigNetworkHost Host() {
    ConfigNetworkHost host;
    host.postResult = [this](std::unique_ptr<NetPrinterRecord> r, int action) {
      std::lock_guard lock(results.mutex);
      results.posted.emplace_back(*r, action);
      results.changed.notify_all();
    };
    host.askRetry = [this](std::string_view) {
      std::lock_guard lock(results.mutex);
      results.askedAt.push_back(tm.machine().Clock().TickMs());
      results.changed.notify_all();
      return results.answerOk;
    };
    return host;
  }

  // Waits (on the task's end, not a sleep) until the task has ended.
  void WaitForEnd(const std::shared_ptr<ThreadHandle>& handle) { ASSERT_TRUE(handle->WaitEnded(60000)); }

  std::unique_ptr<PrinterSimulator> simulator;
  std::string path;
  Results results;
};

TEST_F(NetProtocolTest, QueriesReadTheWiredAndWirelessState) {
  SimulatorOptions o = Options();
  o.state.ssid = "lab \"net\"";
  o.state.password = "p\xC3\xA4ss";
  o.state.wireless.linked = 1;
  o.state.wireless.ip = LoopbackAddress(4);
  StartPrinter(o);
  CPrinterDevices channel;
  ASSERT_TRUE(channel.OpenDevice(path));
  NetPrinterRecord r;
  ASSERT_TRUE(ReadWiredState(channel, r));
  EXPECT_EQ(r.wiredLinkUp, 1);
  EXPECT_EQ(r.wiredDhcp, 0);
  EXPECT_EQ(r.wiredIp, o.state.wired.ip);
  EXPECT_EQ(r.wiredMask, "255.255.255.0");
  EXPECT_EQ(r.wiredMac, "00:11:22:33:44:55");
  ASSERT_TRUE(ReadWirelessState(channel, r));
  EXPECT_EQ(r.wirelessLinkUp, 1);  // RSSI -52
  EXPECT_EQ(r.wifiSsid, "lab \"net\"");
  EXPECT_EQ(r.wifiPassword, "p\xC3\xA4ss");
  EXPECT_EQ(r.wirelessIp, o.state.wireless.ip);
  // A silent printer: the first query fails, stores its failure value, stops the read.
  simulator->SetSwitches({0, true, false, false});
  NetPrinterRecord silent;
  silent.wiredDhcp = 0;
  silent.wiredIp = "x";
  EXPECT_FALSE(ReadWiredState(channel, silent));
  EXPECT_EQ(silent.wiredLinkUp, 0);
  EXPECT_EQ(silent.wiredDhcp, 0);  // not reached: keeps its value
  EXPECT_EQ(silent.wiredIp, "x");
  // Noise: never a crash, never a value taken from a reply without CR LF.
  simulator->SetSwitches({0, false, true, false});
  for (int i = 0; i < 20; ++i) ReadWirelessState(channel, silent);
}

TEST_F(NetProtocolTest, WriteWirelessWithDhcpSendsExactlyTheSequenceAndTheRestart) {
  StartPrinter(Options());
  NetPrinterRecord settings;
  settings.wifiSsid = "Lab \"5G\" \xE6\xB5\x8B";
  settings.wifiPassword = "secret\"1";
  settings.wirelessDhcp = 1;
  auto handle = StartTask(kActionWriteWireless, settings);
  WaitForEnd(handle);
  std::vector<std::string> expected;
  for (const std::string& line :
       {std::string("WLAN DEFAULT\r\n"), "WLAN SSID \"" + settings.wifiSsid + "\"\r\n",
        "WLAN PWD \"" + settings.wifiPassword + "\"\r\n", std::string("WLAN DHCP\r\n"), std::string("\x1b!R\r\n")}) {
    expected.push_back("USBPRINT\\PRINTER\\7&SN01&0&USB001|" + Hex(line));
  }
  std::vector<std::string> writes = tm.machine().DeviceWrites();
  ASSERT_GE(writes.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 5), expected);
  // The printer came back with the network it was given and its DHCP address, and the
  // task reported it reachable there.
  ASSERT_EQ(results.posted.size(), 1u);
  const NetPrinterRecord& r = results.posted[0].first;
  EXPECT_EQ(results.posted[0].second, kActionWriteWireless);
  EXPECT_EQ(r.wirelessLinkUp, 1);
  EXPECT_EQ(r.wirelessIp, LoopbackAddress(3));
  EXPECT_EQ(r.wifiSsid, settings.wifiSsid);
  EXPECT_EQ(simulator->State().wireless.ip, LoopbackAddress(3));
  EXPECT_TRUE(results.askedAt.empty());
  EXPECT_EQ(CurrentConfigTask().threadId, 0u);
}

TEST_F(NetProtocolTest, WriteWiredFixedAddressMovesThePrinter) {
  StartPrinter(Options());
  NetPrinterRecord settings;
  settings.wiredDhcp = 0;
  settings.wiredIp = LoopbackAddress(5);
  settings.wiredMask = "255.0.0.0";
  settings.wiredGateway = "127.0.0.1";
  auto handle = StartTask(kActionWriteWired, settings);
  WaitForEnd(handle);
  ASSERT_EQ(results.posted.size(), 1u);
  EXPECT_EQ(results.posted[0].first.wiredLinkUp, 1);
  EXPECT_EQ(results.posted[0].first.wiredIp, LoopbackAddress(5));
  EXPECT_TRUE(ProbePrinterPort(LoopbackAddress(5)));
  EXPECT_FALSE(ProbePrinterPort(LoopbackAddress(2)));  // its old address is gone
  std::vector<std::string> commands = simulator->Commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], "NET IP \"" + LoopbackAddress(5) + "\",\"255.0.0.0\",\"127.0.0.1\"");
  EXPECT_EQ(commands[1], "<restart>");
}

TEST_F(NetProtocolTest, APrinterThatNeverComesUpLeadsToTheTimeOutBoxAfterSixtySeconds) {
  StartPrinter(Options());
  // On the network it never shows: its link stays down after the restart.
  simulator->SetSwitches({0, false, false, true});
  uint64_t start = tm.machine().Clock().TickMs();
  NetPrinterRecord settings;
  settings.wifiSsid = "lab";
  auto handle = StartTask(kActionWriteWireless, settings);
  WaitForEnd(handle);  // Cancel at the box ends the task
  ASSERT_EQ(results.askedAt.size(), 1u);
  EXPECT_GE(results.askedAt[0] - start, kConfigWaitWindowMs);
  EXPECT_LT(results.askedAt[0] - start, kConfigWaitWindowMs + 2 * kConfigPollMs + 20000);
  ASSERT_EQ(results.posted.size(), 1u);
  EXPECT_EQ(results.posted[0].first.wirelessLinkUp, 0);
}

TEST_F(NetProtocolTest, ReadWiredReportsThenPollsUntilReachable) {
  StartPrinter(Options());
  auto handle = StartTask(kActionReadWired);
  // The first report comes from the start; the first poll that reaches the printer ends it.
  WaitForEnd(handle);
  ASSERT_EQ(results.posted.size(), 2u);
  EXPECT_EQ(results.posted[0].first.wiredLinkUp, 1);
  EXPECT_EQ(results.posted[0].first.wiredIp, LoopbackAddress(2));
  EXPECT_EQ(results.posted[1].first.wiredLinkUp, 1);
}

TEST_F(NetProtocolTest, ReadWirelessOnAnUnpluggedPrinterPostsNothing) {
  StartPrinter(Options());
  auto handle = StartTask(kActionReadWireless, NetPrinterRecord{}, "\\\\?\\usb#nothing");
  WaitForEnd(handle);
  EXPECT_TRUE(results.posted.empty());
  EXPECT_EQ(RegisteredTimerCount(), 0u);
}

TEST_F(NetProtocolTest, ProbeNeedsADottedAddressWithAListener) {
  StartPrinter(Options());
  EXPECT_TRUE(ProbePrinterPort(LoopbackAddress(2)));
  EXPECT_FALSE(ProbePrinterPort(LoopbackAddress(9)));
  EXPECT_FALSE(ProbePrinterPort("localhost"));
  EXPECT_FALSE(ProbePrinterPort("0.0.0.0.0"));
}

// The discovery endpoint on the loopback: the searcher asks the simulator's discovery
// socket directly (no broadcast leaves the loopback).
TEST_F(NetProtocolTest, SearcherParsesTheSimulatorsAnswerAndSurvivesNoise) {
  SimulatorOptions o = Options();
  StartPrinter(o);
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<NetPrinterRecord> records;
  CPrinterUdpSearcher searcher([&](std::unique_ptr<NetPrinterRecord> r) {
    std::lock_guard lock(mutex);
    records.push_back(*r);
    arrived.notify_all();
  });
  ASSERT_TRUE(searcher.Open(LoopbackAddress(1), 0));
  auto ask = [&] {
    return searcher.SendTo(o.state.wired.ip, simulator->DiscoveryPort(),
                           reinterpret_cast<const uint8_t*>(kDiscoveryRequest.data()),
                           static_cast<uint32_t>(kDiscoveryRequest.size()));
  };
  // Noise first: answers that are no printer answers are dropped.
  simulator->SetSwitches({0, false, true, false});
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(ask());
  simulator->SetSwitches({});
  ASSERT_TRUE(ask());
  std::unique_lock lock(mutex);
  ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(20), [&] {
    for (const NetPrinterRecord& r : records)
      if (r.model == "VL-430T") return true;
    return false;
  }));
  const NetPrinterRecord& r = records.back();
  EXPECT_EQ(r.wiredIp, o.state.wired.ip);
  EXPECT_EQ(r.wiredDhcp, 0);
  EXPECT_EQ(r.wirelessIp, "0.0.0.0");
  EXPECT_EQ(r.wiredMac, "00:11:22:33:44:55");
  // The endpoint remembers the sender of the last datagram.
  EXPECT_EQ(searcher.Address().port, simulator->DiscoveryPort());
}

}  // namespace
}  // namespace velmora::devices
