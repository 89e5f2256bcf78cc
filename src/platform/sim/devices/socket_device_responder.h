// SocketDeviceResponder: a simulated USB printer backed by the printer simulator's USB
// endpoint (tools/printer_sim): every write goes to the simulator over TCP, its reply
// comes back as the device's answer; while the simulator restarts, the device is not
// present. Frames, one exchange per connection:
//   request: 1 byte kind ('O' present?, 'W' write), 4 bytes length (little endian), bytes
//   reply:   1 byte status (1 present, 0 not), 4 bytes length, bytes
// A reply longer than 1 MiB or a broken frame counts as no reply.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sim/devices/sim_device_channel.h"
#include "platform/sockets.h"

namespace velmora::sim {

class SocketDeviceResponder : public DeviceResponder {
 public:
  // The endpoint's address (host byte order) and port; the sockets of the run.
  SocketDeviceResponder(platform::Sockets& sockets, platform::SocketAddress endpoint)
      : sockets_(sockets), endpoint_(endpoint) {}
  std::vector<uint8_t> Answer(std::span<const uint8_t> request) override;
  bool Present() override;

  static constexpr uint32_t kWaitMs = 5000;
  static constexpr uint32_t kMaxReply = 1 << 20;

 private:
  // One exchange; false when the endpoint could not be reached or the reply was broken.
  bool Exchange(uint8_t kind, std::span<const uint8_t> data, uint8_t& status, std::vector<uint8_t>& reply);

  platform::Sockets& sockets_;
  platform::SocketAddress endpoint_;
};

}  // namespace velmora::sim
