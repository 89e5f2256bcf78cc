/*
 * Talks to the printer simulator's USB endpoint over TCP, opening one connection per exchange.
 * Exchange sends a kind byte and a little-endian length before the data, then reads a five-byte
 * reply header and exactly that many bytes. Answer and Present each run one exchange. A failed
 * exchange, or a status other than 1, counts as no reply or as an absent device.
 */
#include "platform/sim/devices/socket_device_responder.h"

namespace velmora::sim {
namespace {

// Loops until size bytes arrive, because one Receive may return fewer; an error or a zero-byte
// read fails at once.
bool ReceiveExact(platform::Sockets& sockets, platform::SocketHandle socket, uint8_t* out, uint32_t size,
                  uint32_t waitMs) {
  uint32_t got = 0;
  while (got < size) {
    uint32_t n = 0;
    if (sockets.Receive(socket, std::span<uint8_t>(out + got, size - got), waitMs, n) != platform::kOk || n == 0)
      return false;
    got += n;
  }
  return true;
}

}  // namespace

bool SocketDeviceResponder::Exchange(uint8_t kind, std::span<const uint8_t> data, uint8_t& status,
                                     std::vector<uint8_t>& reply) {
  platform::SocketHandle socket = platform::kNoSocket;
  if (sockets_.OpenTcp(socket) != platform::kOk) return false;
  bool ok = false;
  if (sockets_.Connect(socket, endpoint_, kWaitMs) == platform::kOk) {
    std::vector<uint8_t> frame{kind};
    uint32_t n = static_cast<uint32_t>(data.size());
    // For example, a length of 300 is sent as the bytes 0x2C, 0x01, 0x00, 0x00.
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(n >> (8 * i)));
    frame.insert(frame.end(), data.begin(), data.end());
    uint32_t sent = 0;
    uint8_t header[5];
    if (sockets_.Send(socket, frame, sent) == platform::kOk &&
        ReceiveExact(sockets_, socket, header, 5, kWaitMs)) {
      uint32_t length = header[1] | (header[2] << 8) | (header[3] << 16) | (static_cast<uint32_t>(header[4]) << 24);
      if (length <= kMaxReply) {
        reply.assign(length, 0);
        ok = length == 0 || ReceiveExact(sockets_, socket, reply.data(), length, kWaitMs);
        status = header[0];
      }
    }
  }
  sockets_.Close(socket);
  // A reply that was only partly read is not passed on.
  if (!ok) reply.clear();
  return ok;
}

std::vector<uint8_t> SocketDeviceResponder::Answer(std::span<const uint8_t> request) {
  uint8_t status = 0;
  std::vector<uint8_t> reply;
  if (!Exchange('W', request, status, reply) || status != 1) return {};
  return reply;
}

bool SocketDeviceResponder::Present() {
  uint8_t status = 0;
  std::vector<uint8_t> reply;
  return Exchange('O', {}, status, reply) && status == 1;
}

}  // namespace velmora::sim
