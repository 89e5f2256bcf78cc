// The sockets port against the system: BSD sockets natively, Winsock under Wine (and
// on Windows). Loopback only: every socket is bound to 127.0.0.1 or sends to it (the
// broadcast case leaves from 127.0.0.1, which keeps it on the loopback interface).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "contract/host_sockets.h"

namespace velmora::contract {
namespace {

using platform::kNoSocket;
using platform::kOk;
using platform::SocketAddress;
using platform::SocketHandle;

// Views the string's bytes without copying; the view lives only as long as the string, and a
// temporary such as Bytes("hello") lasts until the end of the call it is passed to.
std::span<const uint8_t> Bytes(const std::string& s) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A socket closed at the end of the test.
class Owned {
 public:
  explicit Owned(bool udp) {
    platform::Sockets& s = HostSockets();
    // A failed open is only an EXPECT, so handle stays kNoSocket, the destructor skips Close, and
    // the test fails later.
    EXPECT_EQ(udp ? s.OpenUdp(handle) : s.OpenTcp(handle), kOk);
  }
  ~Owned() {
    if (handle != kNoSocket) HostSockets().Close(handle);
  }
  // Port 0 lets the system choose a free port; LocalAddress reads back the real one, which the
  // tests need as a destination.
  SocketAddress BindLoopback(uint16_t port = 0) {
    EXPECT_EQ(HostSockets().Bind(handle, {platform::kIpLoopback, port}), kOk);
    SocketAddress local;
    EXPECT_EQ(HostSockets().LocalAddress(handle, local), kOk);
    return local;
  }
  SocketHandle handle = kNoSocket;
};

TEST(SocketsContract, DatagramArrivesWithItsSender) {
  Owned a(true), b(true);
  SocketAddress aAddress = a.BindLoopback();
  SocketAddress bAddress = b.BindLoopback();
  EXPECT_EQ(aAddress.ip, platform::kIpLoopback);
  // A nonzero port shows that binding to 0 was given a real port.
  EXPECT_NE(aAddress.port, 0);
  uint32_t sent = 0;
  ASSERT_EQ(HostSockets().SendTo(a.handle, bAddress, Bytes("hello"), sent), kOk);
  EXPECT_EQ(sent, 5u);
  std::vector<uint8_t> buffer(64);
  SocketAddress from;
  uint32_t received = 0;
  // Waits at most 5000 ms; the 64-byte buffer is larger than the 5-byte message.
  ASSERT_EQ(HostSockets().ReceiveFrom(b.handle, buffer, 5000, from, received), kOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + received), "hello");
  // The sender is reported as a's bound loopback address and port.
  EXPECT_EQ(from, aAddress);
}

TEST(SocketsContract, ReceiveEndsWithTimeOutWhenNothingCame) {
  Owned a(true);
  a.BindLoopback();
  std::vector<uint8_t> buffer(16);
  SocketAddress from;
  // Starts at 7 so the test proves a timeout resets the count to 0.
  uint32_t received = 7;
  // A 50 ms wait with nothing sent ends in the timeout code, not kOk.
  EXPECT_EQ(HostSockets().ReceiveFrom(a.handle, buffer, 50, from, received), platform::kWsaEtimedout);
  EXPECT_EQ(received, 0u);
}

TEST(SocketsContract, LongDatagramIsCutToTheBuffer) {
  Owned a(true), b(true);
  a.BindLoopback();
  SocketAddress bAddress = b.BindLoopback();
  uint32_t sent = 0;
  ASSERT_EQ(HostSockets().SendTo(a.handle, bAddress, Bytes("0123456789"), sent), kOk);
  std::vector<uint8_t> buffer(4);
  SocketAddress from;
  uint32_t received = 0;
  // A 10-byte datagram into a 4-byte buffer still reports kOk, with received equal to the buffer
  // size of 4.
  ASSERT_EQ(HostSockets().ReceiveFrom(b.handle, buffer, 5000, from, received), kOk);
  EXPECT_EQ(received, 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "0123");
}

TEST(SocketsContract, BroadcastFromLoopbackReachesAListenerOnTheLoopback) {
  Owned listener(true), sender(true);
  // The listener is bound to any address so the broadcast can reach it; the system picks its port.
  ASSERT_EQ(HostSockets().Bind(listener.handle, {platform::kIpAny, 0}), kOk);
  SocketAddress listening;
  ASSERT_EQ(HostSockets().LocalAddress(listener.handle, listening), kOk);
  // Broadcast is enabled before the send to the broadcast address.
  ASSERT_EQ(HostSockets().SetBroadcast(sender.handle, true), kOk);
  // Binding the sender to loopback gives the source address that the receiver must report.
  SocketAddress from0 = sender.BindLoopback();
  uint32_t sent = 0;
  ASSERT_EQ(HostSockets().SendTo(sender.handle, {platform::kIpBroadcast, listening.port}, Bytes("who"), sent), kOk);
  std::vector<uint8_t> buffer(16);
  SocketAddress from;
  uint32_t received = 0;
  ASSERT_EQ(HostSockets().ReceiveFrom(listener.handle, buffer, 5000, from, received), kOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + received), "who");
  EXPECT_EQ(from, from0);
}

TEST(SocketsContract, BindingATakenPortFails) {
  Owned a(true), b(true);
  SocketAddress taken = a.BindLoopback();
  // Both sockets are UDP and the second asks for the same address and port; the bind must fail as
  // in use.
  EXPECT_EQ(HostSockets().Bind(b.handle, taken), platform::kWsaEaddrinuse);
}

TEST(SocketsContract, ShutdownEndsAWaitingReceive) {
  // Runs only on native BSD sockets.
  if (std::string(HostSocketsSystem()) != "native")
    GTEST_SKIP() << "Winsock (Wine as Windows) leaves a select on an unconnected UDP socket waiting after shutdown; "
                    "CSocketUdp's receive therefore looks at its running flag every 200 ms";
  Owned a(true);
  a.BindLoopback();
  uint32_t result = 0;
  // The thread writes result, and the main thread reads it only after join, so the two never race.
  std::thread waiter([&] {
    std::vector<uint8_t> buffer(16);
    SocketAddress from;
    uint32_t received = 0;
    result = HostSockets().ReceiveFrom(a.handle, buffer, 30000, from, received);
  });
  // Give the waiter the chance to block; the shutdown must end its wait either way.
  std::this_thread::yield();
  // Whether or not the waiter has blocked yet, the shutdown must end its 30 s wait.
  HostSockets().Shutdown(a.handle);
  waiter.join();
  // Any answer but the timeout passes, showing the wait ended early.
  EXPECT_NE(result, platform::kWsaEtimedout);
}

TEST(SocketsContract, TcpConnectsSendsAndSeesTheClose) {
  Owned server(false), client(false);
  SocketAddress listening = server.BindLoopback();
  // A backlog of 4 holds the pending connection, so Connect can finish before Accept in a single
  // thread.
  ASSERT_EQ(HostSockets().Listen(server.handle, 4), kOk);
  ASSERT_EQ(HostSockets().Connect(client.handle, listening, 5000), kOk);
  SocketHandle accepted = kNoSocket;
  SocketAddress peer;
  ASSERT_EQ(HostSockets().Accept(server.handle, 5000, accepted, peer), kOk);
  EXPECT_EQ(peer.ip, platform::kIpLoopback);
  uint32_t sent = 0;
  ASSERT_EQ(HostSockets().Send(client.handle, Bytes("job"), sent), kOk);
  EXPECT_EQ(sent, 3u);
  std::vector<uint8_t> buffer(16);
  uint32_t received = 0;
  ASSERT_EQ(HostSockets().Receive(accepted, buffer, 5000, received), kOk);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + received), "job");
  // The handle is reset so Owned does not close the client a second time.
  HostSockets().Close(client.handle);
  client.handle = kNoSocket;
  // After the peer closes, Receive answers kOk with 0 bytes rather than an error.
  ASSERT_EQ(HostSockets().Receive(accepted, buffer, 5000, received), kOk);
  EXPECT_EQ(received, 0u);
  // The accepted socket has no Owned wrapper, so it is closed by hand.
  HostSockets().Close(accepted);
}

TEST(SocketsContract, AcceptWithNobodyCallingTimesOut) {
  Owned server(false);
  server.BindLoopback();
  ASSERT_EQ(HostSockets().Listen(server.handle, 1), kOk);
  SocketHandle accepted = kNoSocket;
  SocketAddress peer;
  EXPECT_EQ(HostSockets().Accept(server.handle, 50, accepted, peer), platform::kWsaEtimedout);
  // A timed-out Accept leaves the output handle at kNoSocket.
  EXPECT_EQ(accepted, kNoSocket);
}

TEST(SocketsContract, ConnectToAClosedPortIsRefused) {
  SocketAddress closed;
  {
    Owned probe(false);
    // The probe closes at the end of this block, which frees the port it was given.
    closed = probe.BindLoopback();  // a port nobody listens on once this socket is closed
  }
  Owned client(false);
  // Connecting there is refused within the 5000 ms limit instead of timing out.
  EXPECT_EQ(HostSockets().Connect(client.handle, closed, 5000), platform::kWsaEconnrefused);
}

TEST(SocketsContract, HostNameAndLoopbackNames) {
  std::string name;
  ASSERT_EQ(HostSockets().HostName(name), kOk);
  EXPECT_FALSE(name.empty());
  uint32_t ip = 0;
  // Resolve turns the dotted text into the loopback constant; the third argument is passed as
  // nullptr.
  ASSERT_EQ(HostSockets().Resolve("127.0.0.1", ip, nullptr), kOk);
  EXPECT_EQ(ip, platform::kIpLoopback);
  std::vector<uint32_t> addresses;
  // The sockets system's name goes into the failure message.
  ASSERT_EQ(HostSockets().HostAddresses(addresses), kOk) << HostSocketsSystem();
  EXPECT_FALSE(addresses.empty());
}

}  // namespace
}  // namespace velmora::contract
