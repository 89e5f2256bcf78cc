// Discovery answers processed per second: 1,000 printers answer every second, and
// each answer goes the receive thread's way (UTF-8 decoding, the marker, the parse
// into a record, the hand-over) and the user-interface thread's way (model check,
// address, the keyed duplicate check). One iteration is one second's worth of answers:
// the first round adds 1,000 rows, every later round is all duplicates, as in a search
// that runs on. BM_AnswersOverLoopback sends them through a real UDP socket pair too.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "devices/net_printer_record.h"
#include "devices/printer_udp_searcher.h"
#include "platform/platform.h"
#include "platform/posix/posix_sockets.h"

using namespace velmora;

namespace {

constexpr int kPrinters = 1000;

std::vector<std::string> Answers() {
  std::vector<std::string> out;
  for (int i = 0; i < kPrinters; ++i) {
    std::string ip = "10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
    out.push_back("NET BROADCAST\r\nMODEL:VL-430T,SOFT:V1.0.3,PRODUCTSN:SN" + std::to_string(i) +
                  ",WLAN HOSTNAME:printer-" + std::to_string(i) + ",WLAN DHCP:ON,WLAN IP:" + ip +
                  ",WLAN SUBNET:255.255.0.0,WLAN GATEWAY:10.1.0.1,WLAN MAC:00:11:22:33:" + std::to_string(i % 100) +
                  ",WIFI HOSTNAME:,WIFI DHCP:ON,WIFI IP:0.0.0.0,WIFI SUBNET:0.0.0.0,WIFI GATEWAY:0.0.0.0,WIFI MAC:\r\n");
  }
  return out;
}

void BM_AnswersProcessed(benchmark::State& state) {
  const std::vector<std::string> answers = Answers();
  devices::CNetPrinterResults results;
  devices::CPrinterUdpSearcher searcher([&](std::unique_ptr<devices::NetPrinterRecord> r) {
    results.Accept(std::move(r), "VL-430T", base::kPortNetLan);
  });
  for (auto _ : state) {
    for (const std::string& a : answers)
      searcher.OnReceive(platform::kNoSocket, reinterpret_cast<const uint8_t*>(a.data()),
                         static_cast<uint32_t>(a.size()));
  }
  if (results.Records().size() != kPrinters) state.SkipWithError("not one row per printer");
  state.SetItemsProcessed(state.iterations() * kPrinters);
}
BENCHMARK(BM_AnswersProcessed)->Unit(benchmark::kMillisecond);

// The same answers through the loopback: a sender socket, the searcher's receive thread.
void BM_AnswersOverLoopback(benchmark::State& state) {
  platform::Platform p;
  p.sockets = &platform::posix::TheSockets();
  platform::Install(p);
  const std::vector<std::string> answers = Answers();
  std::atomic<int64_t> received{0};
  devices::CNetPrinterResults results;
  devices::CPrinterUdpSearcher searcher([&](std::unique_ptr<devices::NetPrinterRecord> r) {
    results.Accept(std::move(r), "VL-430T", base::kPortNetLan);
    ++received;
  });
  if (!searcher.Open(std::string("127.0.0.1"), 0)) {
    state.SkipWithError("cannot bind on the loopback");
    return;
  }
  platform::SocketAddress to = searcher.Address();
  platform::Sockets& sockets = *p.sockets;
  platform::SocketHandle sender = platform::kNoSocket;
  sockets.OpenUdp(sender);
  sockets.Bind(sender, {platform::kIpLoopback, 0});
  int64_t sent = 0;
  int64_t dropped = 0;
  for (auto _ : state) {
    for (const std::string& a : answers) {
      uint32_t n = 0;
      sockets.SendTo(sender, to, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(a.data()), a.size()), n);
      ++sent;
      // Keep the socket's queue from overflowing: the receiver must follow (a datagram
      // the system dropped after all is given up after a while).
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
      while (sent - received - dropped > 32) {
        if (std::chrono::steady_clock::now() > until) {
          dropped = sent - received;
          break;
        }
        std::this_thread::yield();
      }
    }
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (received + dropped < sent && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  searcher.Close();
  sockets.Close(sender);
  platform::Install(platform::Platform{});
  state.SetItemsProcessed(state.iterations() * kPrinters);
  state.counters["rows"] = static_cast<double>(results.Records().size());
  state.counters["lost"] = static_cast<double>(sent - received);
}
BENCHMARK(BM_AnswersOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
