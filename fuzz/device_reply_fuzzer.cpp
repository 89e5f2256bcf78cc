// A printer's replies on the USB channel: the bytes, cut at each 0xFF, are the replies
// to the queries in turn (a simulated USB printer answers each write with the next
// piece). Read through DeviceRead as the configuration task reads the wired and
// wireless state. Properties: the flags are 0 or 1; a read that succeeded leaves text
// fields trimmed; nothing crashes, whatever the length.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/net_config_protocol.h"
#include "fuzz_check.h"
#include "platform/sim/devices/sim_device_channel.h"
#include "platform/sim/machine.h"
#include "platform/sim/machine_state.h"

using namespace velmora;

namespace {

class PieceResponder : public sim::DeviceResponder {
 public:
  std::vector<std::vector<uint8_t>> pieces;
  size_t next = 0;
  std::vector<uint8_t> Answer(std::span<const uint8_t>) override {
    return next < pieces.size() ? pieces[next++] : std::vector<uint8_t>{};
  }
};

struct World {
  World() : machine(Root()) {
    machine.Clock().SetManual({2026, 12, 1, 9, 0, 0, 0});
    platform::Install(machine.Ports());
    auto lock = machine.Lock();
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\PRINTER\\7&FZ&0&USB001";
    d.hardwareId = "USBPRINT\\VelmoraVL430T";
    d.port = "USB001";
    d.usbInstanceId = "USB\\VID_2D37&PID_4001\\FZ";
    machine.State().devices.push_back(d);
    path = machine.State().devices.back().InterfacePath();
  }
  static std::string Root() {
    const char* scratch = std::getenv("VELMORA_FUZZ_SCRATCH");
    auto root = std::filesystem::path(scratch ? scratch : "/tmp") / "device-reply";
    std::filesystem::create_directories(root);
    return root.string();
  }
  sim::Machine machine;
  std::string path;
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  auto responder = std::make_shared<PieceResponder>();
  responder->pieces.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      responder->pieces.emplace_back();
    } else {
      responder->pieces.back().push_back(data[i]);
    }
  }
  world.machine.SetDeviceResponder("USBPRINT\\PRINTER\\7&FZ&0&USB001", responder);
  devices::CPrinterDevices channel;
  FUZZ_CHECK(channel.OpenDevice(world.path));
  devices::NetPrinterRecord r;
  bool wired = devices::ReadWiredState(channel, r);
  bool wireless = devices::ReadWirelessState(channel, r);
  channel.CloseDevice();
  for (int flag : {r.wiredLinkUp, r.wiredDhcp, r.wirelessLinkUp, r.wirelessDhcp}) FUZZ_CHECK(flag == 0 || flag == 1);
  if (wired && wireless) {
    for (const std::string* v : {&r.wiredIp, &r.wiredMask, &r.wiredGateway, &r.wiredMac, &r.wifiSsid, &r.wifiPassword,
                                 &r.wirelessIp, &r.wirelessMask, &r.wirelessGateway})
      if (!v->empty()) FUZZ_CHECK(!Blank(v->front()) && !Blank(v->back()));
  }
  fuzz::Note(std::string(wired ? "wired read, " : "wired failed, ") + (wireless ? "wireless read" : "wireless failed"));
  return 0;
}
